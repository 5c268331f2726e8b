#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

namespace Ostrel {

class Tower;

// A free-standing turret's projectile: it flies at its target (or, once the target is gone, to
// where the target last was), hurts the target it reaches with its turret's damage, and leaves an
// impact effect that goes after 3 s. One projectile hurts once.
class TowerBullet : public Platform::Component {
    OSTREL_TYPE(TowerBullet)

public:
    template <class V>
    void Fields(V& v)
    {
        v("Speed", Speed);
        v("impactParticle", impactParticle);
        v("impactNormal", impactNormal);
        v("i", i);
    }

    static constexpr float ImpactLifetime = 3.0f;

    float Speed = 20.0f;
    Platform::Ref<Platform::Transform> target;
    Platform::Ref<Platform::SceneObject> impactParticle;
    glm::vec3 impactNormal{0.0f, 1.0f, 0.0f};
    Platform::Ref<Tower> twr;
    float i = 0.05f; // seconds the projectile stays after its hit
    // The turret's damage when it fired: what the shot deals if the turret falls while it flies.
    int damage = 0;

    bool spent() const { return landed; }

    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void Hit(Platform::Transform& aim);
    void Land();
    void Impact(glm::vec3 at, Platform::SceneObject* parent);

    glm::vec3 lastTargetPosition{0.0f};
    bool aimed = false;
    bool landed = false;
};

} // namespace Ostrel
