#include "ScreenshotRun.h"

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

using namespace Ostrel::Platform;
using namespace Ostrel::Platform::Testing;

namespace {

constexpr int Width = 640;
constexpr int Height = 360;

// Where a fixture's camera (position, field of view, rotation) shows a world point on the screenshot.
glm::ivec2 Project(glm::vec3 cameraPosition, float fieldOfView, glm::vec3 world, glm::vec3 rotation = glm::vec3(0.0f))
{
    Screen screen(Width, Height);
    Engine engine;
    engine.services().Set<Screen>(screen);
    auto scene = std::make_unique<Scene>();
    scene->AttachEngine(&engine, &engine.services());
    SceneObject& object = scene->CreateObject("Camera");
    object.transform().SetPosition(cameraPosition);
    object.transform().SetEulerAngles(rotation);
    auto& camera = object.AddComponent<Camera>();
    camera.fieldOfView = fieldOfView;
    glm::vec3 p = camera.WorldToScreenPoint(world);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

#define RUN_OR_SKIP(run)                                                                              \
    if (!(run).skipReason.empty()) GTEST_SKIP() << (run).skipReason;                                  \
    ASSERT_EQ((run).exitCode, 0) << (run).output;                                                     \
    ASSERT_EQ((run).image.width, Width) << (run).output;                                              \
    ASSERT_EQ((run).image.height, Height)

TEST(Screenshot, ARedBoxBeforeTheCameraFillsTheCentreWithRedOverTheSky)
{
    ScreenshotRun run = TakeScreenshot("red_box.json", 0.2);
    RUN_OR_SKIP(run);
    auto centre = run.image.MeanAround(Width / 2, Height / 2, 4);
    EXPECT_GT(centre.r, 170);
    EXPECT_LT(centre.g, 50);
    EXPECT_LT(centre.b, 50);
    auto sky = run.image.MeanAround(Width / 2, 12, 4);
    EXPECT_GT(sky.b, sky.r) << "the sky, not a red clear, is above the box";
    EXPECT_GT(sky.b, 120);
}

TEST(Screenshot, FogTintsAFarObjectTowardsTheFogColour)
{
    ScreenshotRun run = TakeScreenshot("fog.json", 0.2);
    RUN_OR_SKIP(run);
    // Both boxes are the same unlit magenta (230, 25, 230); the fog is green (25, 230, 51).
    glm::ivec2 nearPixel = Project({0, 1, 0}, 50.0f, {-1.2f, 1, 6});
    glm::ivec2 farPixel = Project({0, 1, 0}, 50.0f, {12, 1, 84});
    auto nearColour = run.image.MeanAround(nearPixel.x, nearPixel.y, 3);
    auto farColour = run.image.MeanAround(farPixel.x, farPixel.y, 3);
    EXPECT_GT(nearColour.r, 190);
    EXPECT_GT(nearColour.b, 190);
    EXPECT_LT(nearColour.g, 70);
    EXPECT_GT(farColour.g, 160);
    EXPECT_LT(farColour.r, 100);
    EXPECT_LT(farColour.b, 100);
}

TEST(Screenshot, TheSeeThroughCameraDrawsItsLayerOverTheMainCamerasImage)
{
    ScreenshotRun run = TakeScreenshot("overlay.json", 0.2);
    RUN_OR_SKIP(run);
    // The player stands behind the wall and only the overlay camera draws its layer.
    auto centre = run.image.MeanAround(Width / 2, Height / 2, 3);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 60);
    auto wall = run.image.MeanAround(Width / 4, Height / 2, 3);
    EXPECT_LT(wall.r, 40);
    EXPECT_GT(wall.b, 200) << "the overlay clears only depth, so the main camera's wall stays";
}

TEST(Screenshot, TextLabelsDrawPixelsWhereTheyStand)
{
    ScreenshotRun run = TakeScreenshot("label.json", 0.2);
    RUN_OR_SKIP(run);
    glm::ivec2 label = Project({0, 1, -4}, 60.0f, {2.5f, 1, 4});
    glm::ivec2 mirror = Project({0, 1, -4}, 60.0f, {-2.5f, 1, 4});
    EXPECT_GT(run.image.CountBright(label.x - 60, label.y - 20, label.x + 60, label.y + 20, 200), 300)
        << "the floating label at " << label.x << "," << label.y;
    EXPECT_EQ(run.image.CountBright(mirror.x - 60, mirror.y - 20, mirror.x + 60, mirror.y + 20, 40), 0);
    EXPECT_GT(run.image.CountBright(8, 8, 200, 40, 150), 100) << "the screen-space title, top left";
}

// A box glides over the ground above a post. The shadow map keeps its still casters from frame to
// frame; the glider's shadow must follow it, leave nothing behind, and take nothing of the post's.
TEST(Screenshot, AMovingShadowFollowsItsCasterAndLeavesTheStillShadowsAsTheyWere)
{
    ScreenshotRun run = TakeScreenshot("moving_shadow.json", 1.0);
    RUN_OR_SKIP(run);
    auto ground = [&](float x, float z) {
        glm::ivec2 p = Project({0, 14, 1}, 50.0f, {x, 0, z}, {90, 0, 0});
        return run.image.MeanAround(p.x, p.y, 2).g;
    };
    // The glider is over x = 0 now; the sun throws shadows 1 m along +z for each metre of height.
    EXPECT_LT(ground(0, 2), 120) << "the glider's shadow where it is now";
    EXPECT_GT(ground(-3, 2), 200) << "no shadow left where it was";
    EXPECT_GT(ground(2, 2), 200) << "none yet where it goes";
    EXPECT_LT(ground(-2, 0.8f), 120) << "the post's shadow, passed over on the way";
}

} // namespace

namespace {

TEST(Screenshot, ARunThatEndsBeforeTheShotFailsInsteadOfPretending)
{
    ScreenshotRun run = TakeScreenshot("red_box.json", 5.0, "320x180", {"--frames", "3"});
    if (!run.skipReason.empty()) GTEST_SKIP() << run.skipReason;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no screenshot was written"), std::string::npos) << run.output;
    EXPECT_TRUE(run.image.rgba.empty());
}

} // namespace
