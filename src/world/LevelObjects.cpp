/*
 * Traces a weapon collider to its enemy by climbing the parent chain to the root of its object
 * tree.
 */
#include "world/LevelObjects.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "world/EnemyComponent.h"

namespace Ostrel {

Platform::SceneObject& RootObjectOf(Platform::SceneObject& object)
{
    Platform::SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    return *root;
}

EnemyComponent* EnemyWeaponOwner(Platform::Collider& collider, std::string_view weaponTag)
{
    // The tag is tested on the collider's own object, while the component is looked up on the root
    // alone.
    if (weaponTag.empty() || !collider.sceneObject().CompareTag(weaponTag)) return nullptr;
    return RootObjectOf(collider.sceneObject()).GetComponent<EnemyComponent>();
}

} // namespace Ostrel
