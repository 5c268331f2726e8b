/*
 * Lowers the hit points on each blow and destroys the object on the first Update that finds none
 * left.
 */
#include "buildings/TowerHP.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Ostrel {

void TowerHP::Dmg_2(int damage)
{
    // Not clamped: 5 less 8 leaves -3.
    CastleHp -= damage;
    if (CastleHp <= 0) MarkDestroyed();
}

void TowerHP::Update()
{
    if (CastleHp > 0) return;
    MarkDestroyed();
    scene().Destroy(sceneObject());
}

void TowerHP::MarkDestroyed()
{
    if (!sceneObject().CompareTag(DestroyedTag)) sceneObject().SetTag(DestroyedTag);
}

} // namespace Ostrel
