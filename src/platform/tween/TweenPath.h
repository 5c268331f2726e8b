#pragma once

#include "platform/tween/PathType.h"

#include <glm/glm.hpp>

#include <vector>

namespace Ostrel::Platform {

// A path from a start point through waypoints, walked at constant speed. A curve is sampled into
// a polyline once, when the tween starts, so each frame costs one binary search.
class TweenPath {
public:
    // resolution: samples per curve segment (a linear path needs none).
    TweenPath(std::vector<glm::vec3> waypoints, PathType type, int resolution);

    // Lays the path out from the start point (where the target stands when the tween starts).
    void Build(const glm::vec3& start);
    // The point at fraction t of the path's length. Past either end (an overshooting ease) the
    // path carries on along its end segment.
    glm::vec3 Evaluate(float t) const;
    float Length() const { return distances.empty() ? 0.0f : distances.back(); }

private:
    std::vector<glm::vec3> waypoints;
    PathType type;
    int resolution;
    std::vector<glm::vec3> points;
    std::vector<float> distances; // along the polyline up to each point
};

} // namespace Ostrel::Platform
