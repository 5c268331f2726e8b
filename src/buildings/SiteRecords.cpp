/*
 * Looks up a fence's or tower's saved entry by its id in the matching dictionary of the player's
 * level. Both overloads go through one template, so a null player, a missing level or an unknown
 * id throws instead of creating an entry.
 */
#include "buildings/SiteRecords.h"

#include "data/records/PlayerData.h"
#include "platform/core/Errors.h"
#include "world/FenceComponent.h"
#include "world/TowerComponent.h"

#include <string>

namespace Ostrel {
namespace {

// The member pointer picks the dictionary to search; `kind` only words the error.
template <class Entries, class Site>
auto& EntryOf(PlayerData* player, Entries Level::*entries, const Site& site, const char* kind)
{
    if (!player || !player->level) throw Platform::EngineError("the player record has no level yet");
    Entries& list = (*player->level).*entries;
    auto it = list.find(site.id);
    if (it == list.end())
        throw Platform::EngineError(site.Path() + ": " + kind + " id " + std::to_string(site.id) +
                                    " is not a key of the level's record");
    // A reference into the record itself, so what a caller writes changes the record.
    return it->second;
}

} // namespace

LevelFence& SiteRecords::Of(PlayerData* player, const FenceComponent& fence)
{
    return EntryOf(player, &Level::fencesDictionary, fence, "fence");
}

LevelTower& SiteRecords::Of(PlayerData* player, const TowerComponent& tower)
{
    return EntryOf(player, &Level::towersDictionary, tower, "tower");
}

} // namespace Ostrel
