/*
 * Passes the three references that GameSystem itself declares to a callback, each with its name
 * and target type, because its own Fields is empty and lists none.
 */
#include "framework/GameSystem.h"

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"

namespace Ostrel {

void GameSystem::ForEachBaseRefField(const std::function<void(const Platform::RefFieldInfo&)>& fn)
{
    fn(Platform::RefFieldInfo{"player", player, Platform::RefTargetOf<PlayerData>()});
    fn(Platform::RefFieldInfo{"config", config, Platform::RefTargetOf<GameConfig>()});
    fn(Platform::RefFieldInfo{"game", game, Platform::RefTargetOf<GameData>()});
}

} // namespace Ostrel
