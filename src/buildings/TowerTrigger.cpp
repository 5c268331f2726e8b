/*
 * Keeps the creature colliders inside the volume in one list and holds a lock on at most one of
 * them, which Lock copies into the turret's target. The enter and exit callbacks edit the list and
 * the lock at once, while Update frees a lock whose body died or vanished and then picks the next
 * body in order of entry.
 */
#include "buildings/TowerTrigger.h"

#include "buildings/Tower.h"

#include <algorithm>

namespace Ostrel {

void TowerTrigger::OnTriggerEnter(Platform::Collider& other)
{
    if (!other.sceneObject().CompareTag(CreatureTag)) return;
    if (std::find(inside.begin(), inside.end(), &other) == inside.end()) inside.emplace_back(&other);
    if (!lockE) Lock(other);
}

void TowerTrigger::OnTriggerExit(Platform::Collider& other)
{
    // The entry goes whatever the tag is now, since a body may be retagged while inside.
    std::erase_if(inside, [&](const Platform::Ref<Platform::Collider>& c) { return !c || c.Get() == &other; });
    if (other.sceneObject().CompareTag(CreatureTag) && curTarget.Get() == &other.sceneObject()) Unlock(true);
}

void TowerTrigger::Update()
{
    if (Platform::SceneObject* locked = curTarget.Get()) {
        if (locked->CompareTag("Dead")) Unlock(true);
    } else if (lockE) {
        // A set lockE with an empty curTarget means the locked object is gone; the turret's target
        // is left for the next Lock to overwrite.
        Unlock(false);
    }
    if (!lockE) LockNextInside();
}

void TowerTrigger::Lock(Platform::Collider& body)
{
    if (Tower* turret = twr.Get()) turret->target = &body.transform();
    curTarget = &body.sceneObject();
    lockE = true;
}

void TowerTrigger::Unlock(bool clearTarget)
{
    lockE = false;
    curTarget = nullptr;
    if (!clearTarget) return;
    if (Tower* turret = twr.Get()) turret->target = nullptr;
}

void TowerTrigger::LockNextInside()
{
    // A body counts while it is alive and its collider still takes part in physics (a disabled
    // collider leaves the volume without an exit).
    std::erase_if(inside, [](const Platform::Ref<Platform::Collider>& c) { return !c || !c->IsInWorld(); });
    for (const Platform::Ref<Platform::Collider>& body : inside) {
        if (body->sceneObject().CompareTag(CreatureTag)) {
            Lock(*body);
            return;
        }
    }
}

} // namespace Ostrel
