#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace Ostrel {

class Tower;

// A free-standing turret's detection volume: it locks the first creature body ("enemyBug") that
// enters and gives it to its turret as the target, and lets go when that body dies ("Dead"), goes
// or leaves. Bodies that came in while another was locked are remembered, so once the locked one
// is done the turret takes the next one still inside instead of ignoring it.
class TowerTrigger : public Platform::Component {
    OSTREL_TYPE(TowerTrigger)

public:
    template <class V>
    void Fields(V& v)
    {
        v("twr", twr);
    }

    static constexpr const char* CreatureTag = "enemyBug";

    Platform::Ref<Tower> twr;
    bool lockE = false;
    Platform::Ref<Platform::SceneObject> curTarget;

    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    void Lock(Platform::Collider& body);
    void Unlock(bool clearTarget);
    void LockNextInside();

    std::vector<Platform::Ref<Platform::Collider>> inside;
};

} // namespace Ostrel
