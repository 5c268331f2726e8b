#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavMeshPath.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace Ostrel::Platform {

class NavigationWorld;

// Builds the scene's navigation mesh with Recast from the static, solid colliders on the layers
// of `layerMask`, for an agent of the given radius and height that can step up `maxClimb` and walk
// slopes up to `maxSlope` degrees. The mesh is tiled: Rebuild() after a building rises or falls
// redoes only the tiles it touches. One surface per scene.
class NavMeshSurface : public Component {
    OSTREL_TYPE(NavMeshSurface)

public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    unsigned layerMask = 0xFFFFFFFFu;
    float voxelSize = 0.25f;
    int tileSize = 48;
    float minRegionArea = 2.0f;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f}; // zero: the area of the colliders found
    bool buildOnStart = false;

    template <class V>
    void Fields(V& v)
    {
        v("agentRadius", agentRadius);
        v("agentHeight", agentHeight);
        v("maxClimb", maxClimb);
        v("maxSlope", maxSlope);
        v("layerMask", layerMask);
        v("voxelSize", voxelSize);
        v("tileSize", tileSize);
        v("minRegionArea", minRegionArea);
        v("center", center);
        v("size", size);
        v("buildOnStart", buildOnStart);
    }

    // For scene loading: throws DataError naming the object path and the field.
    void Validate() const;

    NavBuildReport Build();
    NavBuildReport Rebuild();
    const NavBuildReport& lastBuild() const { return report; }
    NavBuildSettings Settings() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    NavigationWorld* world = nullptr;
    NavBuildReport report;
};

} // namespace Ostrel::Platform
