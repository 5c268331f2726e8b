#pragma once

#include "framework/GameSystem.h"
#include "level/LevelStateDump.h"
#include "platform/core/Ref.h"
#include "platform/run/StateDumpSection.h"

namespace Ostrel {

class LevelComponent;
struct Level;

// Binds the saved level record to the level's scene objects. A new game gets a record made from the
// scene (every node standing, nothing built, only the first tower site open), saved at once; every
// start then brings the scene into the recorded state and gives each node, tower and fence its
// index as its id.
//
// A record saved on an older release of the level (whose generator only appends) lacks entries at
// the end of its maps: they are added with the values a new game gives them, logged and saved. A
// stored record that does not fit the scene otherwise (entries the scene lacks, a gap) stops the
// start-up with a message naming the map and the key; that run saves nothing, so the stored game
// stays as it was.
class LevelLoadingSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(LevelLoadingSystem)

public:
    template <class V>
    void Fields(V&)
    {}

    Platform::Ref<LevelComponent> currentLevel; // the level found in the scene

    void OnInit() override;

    void InitLevel();
    void LoadStones();
    void LoadWoods();
    void LoadTowers();
    void LoadFences();
    void LoadZones();

    // Throws LevelMismatchError at the first map entry without a scene object, a gap in a map's
    // keys, and for a zone id outside the level. Entries missing at the end of a map are allowed.
    static void CheckRecordMatches(const Level& record, const LevelComponent& level);
    // Adds the entries a record lacks at the end of its maps, as a new level has them; returns how many.
    static std::size_t AddMissingEntries(Level& record, const LevelComponent& level);

private:
    void CarryForward();
    void StopOnMismatch(const std::string& reason);
    void InstallStateDump();

    // --dump-state "objects": the resource nodes, the night's enemies, the building sites, then the
    // exchanges, the forge and the locked zones.
    Platform::StateDumpSection nodesDump, enemiesDump, sitesDump, zonesDump;
    ZoneObjects dumpedZones;
    FoundNodes dumpedNodes;
};

} // namespace Ostrel
