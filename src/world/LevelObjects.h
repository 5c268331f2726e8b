#pragma once

#include <string_view>

namespace Ostrel::Platform {
class Collider;
class SceneObject;
} // namespace Ostrel::Platform

namespace Ostrel {

class EnemyComponent;

// The topmost object above (or at) this one: enemies carry their component on the root of the
// object tree whose weapon collider sits somewhere below.
Platform::SceneObject& RootObjectOf(Platform::SceneObject& object);

// The enemy whose weapon this collider is: the collider bears `weaponTag` and its root object has
// an EnemyComponent. Null otherwise (an empty tag matches nothing).
EnemyComponent* EnemyWeaponOwner(Platform::Collider& collider, std::string_view weaponTag);

} // namespace Ostrel
