/*
 * Hands the types declared in the headers above to the registry the caller passes in, with one
 * Register call for each, and keeps no state of its own.
 */
#include "night/NightTypes.h"

#include "night/CameraBillboard.h"
#include "night/DayAndNightSystem.h"
#include "night/Enemy.h"
#include "night/EnemyBullet.h"
#include "night/EnemiesHealthSystem.h"
#include "night/EnemyAISystem.h"
#include "night/EnemyAnimationEventController.h"
#include "night/EnemyHp.h"
#include "night/EnemySpawnSystem.h"
#include "night/NavMeshSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterNightTypes(Platform::TypeRegistry& registry)
{
    // A type added to this list needs its header included above too, because each call names the
    // class itself.
    registry.Register<NavMeshSystem>();
    registry.Register<EnemyAISystem>();
    registry.Register<EnemiesHealthSystem>();
    registry.Register<EnemySpawnSystem>();
    registry.Register<DayAndNightSystem>();
    registry.Register<EnemyAnimationEventController>();
    registry.Register<CameraBillboard>();
    registry.Register<EnemyHp>();
    registry.Register<Enemy>();
    registry.Register<EnemyBullet>();
}

} // namespace Ostrel
