#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Ostrel {

class FenceComponent;

// A locked part of the level: a see-through volume that blocks the player until a fence opens it,
// the camera flight that shows it opening, and the fences it reinforces.
class LockZoneComponent : public Platform::Component {
    OSTREL_TYPE_DECLARED(LockZoneComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("id", id);
        v("cameraWaypoints", cameraWaypoints);
        v("fences", fences);
        v("unlockFXs", unlockFXs);
        v("cameraWaypointsVectors", cameraWaypointsVectors);
        v("showTime", showTime);
        v("material", material);
        v("meshCollider", meshCollider);
    }

    int id = 0; // equal to the zone's index in the level's zone list
    std::vector<Platform::Ref<Platform::Transform>> cameraWaypoints;
    std::vector<Platform::Ref<FenceComponent>> fences; // reinforced when the zone opens
    std::vector<Platform::Ref<Platform::ParticleSystem>> unlockFXs;
    std::vector<glm::vec3> cameraWaypointsVectors;
    float showTime = 10.0f; // seconds of the camera flight
    // The volume's renderer: its material is the renderer's own copy, so fading its colour fades
    // this zone only.
    Platform::Ref<Platform::MeshRenderer> material;
    Platform::Ref<Platform::MeshCollider> meshCollider;

    void InitAllFields();

    void Awake() override;
};

} // namespace Ostrel

