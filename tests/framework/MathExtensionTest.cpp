#include "framework/LogExtensions.h"
#include "framework/MathExtension.h"
#include "platform/core/Log.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

struct ArcCase {
    glm::vec3 start;
    glm::vec3 end;
    float height;
    float t;
    glm::vec3 expected;
};

const ArcCase arcCases[] = {
    {{0, 0, 0}, {10, 0, 0}, 2.0f, 0.5f, {5, 2, 0}},   // the top of the arc at the middle
    {{0, 1, 0}, {0, 3, 0}, 1.0f, 1.0f, {0, 3, 0}},    // lands on end
    {{0, 1, 0}, {0, 3, 0}, 1.0f, 0.0f, {0, 1, 0}},    // starts at start
    {{1, 0, 2}, {5, 1, 6}, 2.0f, 1.5f, {5, 1 - 3 * 2.0f, 6}}, // past the end: ground clamped, arc drops
    {{1, 0, 2}, {5, 1, 6}, 2.0f, -0.5f, {1, 0 - 3 * 2.0f, 2}},
};

TEST(MathExtension, ParabolaFollowsTheArcOfAFlight)
{
    for (const ArcCase& c : arcCases) {
        const glm::vec3 point = MathExtension::Parabola(c.start, c.end, c.height, c.t);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(point, c.expected, 1e-5f)))
            << "t " << c.t << ": " << point.x << ", " << point.y << ", " << point.z;
    }
}

TEST(LogExtensions, TheFrameworkLogWritesNothing)
{
    Platform::ScopedLogCapture log;
    LogExtensions::Log("State changed to <color=orange>Game</color>");
    EXPECT_TRUE(log.Text().empty());
}

} // namespace
} // namespace Ostrel::Testing
