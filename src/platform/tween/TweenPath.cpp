/*
 * Turns waypoints into a polyline with the running length kept beside each point, then finds
 * positions by distance along it. Until Build has run, Evaluate returns the origin. Build can run
 * again from another start, because the waypoints are kept apart from the laid-out points.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace Ostrel::Platform {

namespace {

// The curve is at p1 for t = 0 and at p2 for t = 1; p0 and p3 only bend it.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

} // namespace

// At least one sample per segment, so the curve loop in Build reaches every waypoint.
TweenPath::TweenPath(std::vector<glm::vec3> waypoints, PathType type, int resolution)
    : waypoints(std::move(waypoints)), type(type), resolution(std::max(1, resolution))
{}

void TweenPath::Build(const glm::vec3& start)
{
    std::vector<glm::vec3> controls;
    controls.reserve(waypoints.size() + 1);
    controls.push_back(start);
    controls.insert(controls.end(), waypoints.begin(), waypoints.end());

    points.clear();
    if (type == PathType::Linear || controls.size() < 3) {
        points = controls;
    } else {
        // The end points are doubled so the curve starts and ends on them.
        const std::size_t n = controls.size();
        // Segments add their samples from s = 1, so joints are not doubled: 4 controls at
        // resolution 10 give 31 points.
        points.push_back(controls.front());
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const glm::vec3& p0 = controls[i == 0 ? 0 : i - 1];
            const glm::vec3& p3 = controls[std::min(i + 2, n - 1)];
            for (int s = 1; s <= resolution; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(resolution);
                // The last sample copies the control point, so rounding cannot move the curve off
                // a waypoint.
                points.push_back(s == resolution ? controls[i + 1] : CatmullRom(p0, controls[i], controls[i + 1], p3, t));
            }
        }
    }
    distances.assign(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) distances[i] = distances[i - 1] + glm::distance(points[i - 1], points[i]);
}

glm::vec3 TweenPath::Evaluate(float t) const
{
    if (points.empty()) return glm::vec3(0.0f);
    const float length = Length();
    if (points.size() == 1 || length <= 0.0f) return points.back();
    // With distances 0, 2, 6 and t = 0.5, d is 3, the segment is [1, 2] and the mix factor is (3 -
    // 2) / 4 = 0.25.
    const float d = t * length;
    // The segment [i-1, i] that holds d; clamped so overshoot extends the first or last segment.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(distances.begin(), distances.end(), d) - distances.begin());
    i = std::clamp<std::size_t>(i, 1, points.size() - 1);
    // Skip zero-length segments (repeated waypoints) so the division below is safe.
    while (i > 1 && distances[i] - distances[i - 1] <= 0.0f) --i;
    while (i + 1 < points.size() && distances[i] - distances[i - 1] <= 0.0f) ++i;
    const float span = distances[i] - distances[i - 1];
    if (span <= 0.0f) return points[i];
    return glm::mix(points[i - 1], points[i], (d - distances[i - 1]) / span);
}

} // namespace Ostrel::Platform
