#pragma once

#include "data/records/PlayerData.h"
#include "support/GameScene.h"

#include <filesystem>

namespace Ostrel::Testing {

inline const std::filesystem::path LevelFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "level";

// Build indices of tests/fixtures/level/project.json.
enum class FixtureLevel { Small = 0, Smaller = 1 };

const FixtureProject& LevelProject();

// A fixture level made of the game's own types, on a store that outlives it (so a second LevelScene
// on the same store is the next start of the game).
class LevelScene : public GameScene {
public:
    explicit LevelScene(Platform::MemoryKeyValueStore& store, FixtureLevel level = FixtureLevel::Small)
        : GameScene(LevelProject(), static_cast<int>(level), &store)
    {}
};

// The record stored under "saveKey"; fails the test when there is none.
PlayerData StoredRecord(const Platform::MemoryKeyValueStore& store);
void StoreRecord(Platform::MemoryKeyValueStore& store, const PlayerData& record);

} // namespace Ostrel::Testing
