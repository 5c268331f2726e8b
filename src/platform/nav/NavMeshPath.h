#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace Ostrel::Platform {

enum class NavMeshPathStatus {
    Complete, // reaches the destination (as projected onto the mesh)
    Partial,  // the destination cannot be reached; the path ends at the nearest reachable point
    Invalid,  // no path: the start or the destination is nowhere near the mesh
};

// The corners of a path over the navigation mesh, start and end included.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    std::vector<glm::vec3> corners;

    float Length() const
    {
        float length = 0.0f;
        for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
        return length;
    }
};

// What a build did: how many tiles were (re)built out of how many, and how many polygons the mesh
// now has.
struct NavBuildReport {
    bool full = false;
    int tilesBuilt = 0;
    int tilesTotal = 0;
    int polygons = 0;
};

} // namespace Ostrel::Platform
