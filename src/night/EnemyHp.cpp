/*
 * Dmg only subtracts; the tag follows in Update, set once however far below zero.
 */
#include "night/EnemyHp.h"

#include "platform/core/SceneObject.h"

namespace Ostrel {

void EnemyHp::Dmg(int DMGcount) { EnemyHP -= DMGcount; }

void EnemyHp::Update()
{
    if (EnemyHP <= 0 && !sceneObject().CompareTag("Dead")) sceneObject().SetTag("Dead");
}

} // namespace Ostrel
