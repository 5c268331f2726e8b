#pragma once

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace Ostrel::Platform {
class Component;
class Scene;
class SceneObject;
class Transform;
} // namespace Ostrel::Platform

namespace Ostrel {

// The small effects and service calls the fence and tower systems share.
class BuildingEffects {
public:
    // Three whole-degree Euler angles, each uniform in -180..179, from the engine's seeded source.
    static glm::quat RandomRotation(const Platform::Component& owner);
    // A design event (value 0) of the analytics service.
    static void DesignEvent(const Platform::Component& owner, const std::string& text);
    // The build zone's outline grows while the player stands inside and shrinks back after.
    static void ActivateZoneEffect(Platform::Scene& scene, Platform::Transform* zone, bool state);
    // The label pulse when a piece lands.
    static void ActivateRefreshEffect(Platform::Scene& scene, Platform::Transform* res);
    // A short landing or build effect at `position`, unrotated.
    static void Spawn(Platform::Scene& scene, const Platform::SceneObject* effect, const glm::vec3& position);
    // Keeps x and z, sets the world height.
    static void SetWorldHeight(Platform::Transform& transform, float height);
    static void SetActive(Platform::Transform* transform, bool active);
};

} // namespace Ostrel
