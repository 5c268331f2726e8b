#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace Ostrel::Platform {

// How a navigation mesh is built: the agent it is made for, the voxel grid and which colliders
// count. Lengths in metres, slope in degrees.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float voxelSize = 0.25f;
    int tileSize = 48;         // voxels along a tile's edge
    float minRegionArea = 2.0f; // square metres; smaller islands are dropped
    std::uint32_t layerMask = 0xFFFFFFFFu;
    glm::vec3 boundsCenter{0.0f};
    glm::vec3 boundsSize{0.0f}; // zero: fit the collected geometry

    bool operator==(const NavBuildSettings&) const = default;
};

} // namespace Ostrel::Platform
