/*
 * Prepares a fixture scene for the gathering systems and records the lifetime of probed objects.
 * The type registry makes both helper components known beside the game's own types. At start-up
 * the setup system fills the player record, or keeps a loaded one, and ties the scene's nodes to
 * it; probes write to one static journal that tests read later.
 */
#include "resources/ResourceTestTypes.h"

#include "data/DataTypes.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "level/LevelTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "player/PlayerTypes.h"
#include "resources/ResourcesTypes.h"
#include "world/WorldTypes.h"

namespace Ostrel::Testing {

void ResourceFixtureSetupSystem::OnInit()
{
    // The results are used unchecked, so the scene must hold an object for each of the three tags.
    Platform::Scene& s = scene();
    game->player = s.FindWithTag("Player")->transform();
    game->playerBackpack = s.FindWithTag("PlayerBackpack")->transform();
    game->playerWeapon = s.FindWithTag("PlayerWeapon")->transform();

    // A missing axe marks a new record. A loaded one keeps its tools and counters, which the
    // restart test relies on.
    if (!player->axe) {
        player->axe = PlayerWeapon{axeDamage, -1};
        player->pick = PlayerWeapon{pickDamage, -1};
        player->sword = PlayerWeapon{10.0f, -1};
        player->woods = PlayerResource{};
        player->stones = PlayerResource{};
        player->gold = PlayerResource{};
    }
    // Must be read before the next line creates the level, after which the record would no longer
    // look new.
    const bool fresh = !player->level;
    if (fresh) player->level = Level{};
    int woods = 0;
    int stones = 0;
    for (const auto& node : nodes) {
        const bool wood = node->resourceType == EResources::wood;
        auto& map = wood ? player->level->woodsResources : player->level->stonesResources;
        // Ids count separately for wood and for everything else, in list order: tree, rock, tree
        // get 0, 0, 1. Reordering the nodes would tie saved entries to different ones.
        node->id = wood ? woods++ : stones++;
        node->neutralResource = true;
        if (fresh) map[node->id].active = true;
        // at() adds nothing, so a loaded level must already have an entry for this id.
        node->sceneObject().SetActive(map.at(node->id).active);
    }
    Bootstrap::SaveGame();
}

std::vector<DestroyProbe::Entry>& DestroyProbe::Journal()
{
    static std::vector<Entry> journal;
    return journal;
}

void DestroyProbe::Awake()
{
    // Keeps an index, not a pointer, because the vector may move its entries as it grows. Taken
    // before the push, the size is the new entry's index.
    entry = Journal().size();
    Journal().push_back({sceneObject().name(), Platform::Time::time()});
}

void DestroyProbe::OnDestroy()
{
    Entry& e = Journal()[entry];
    e.diedTime = Platform::Time::time();
    e.diedAt = transform().position();
}

const Platform::TypeRegistry& ResourceTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterRenderTypes(r);
        Platform::RegisterUiTypes(r);
        Platform::RegisterPhysicsTypes(r);
        Platform::RegisterAnimTypes(r);
        RegisterDataTypes(r);
        RegisterFrameworkTypes(r);
        RegisterWorldTypes(r);
        RegisterLevelTypes(r);
        RegisterPlayerTypes(r);
        RegisterResourcesTypes(r);
        r.Register<ResourceFixtureSetupSystem>();
        r.Register<DestroyProbe>();
        return r;
    }();
    return registry;
}

} // namespace Ostrel::Testing
