/*
 * Supplies what the level tests share: the fixture project LevelScene passes to its base, and the
 * reading and writing of the stored player record. The project points at a registry of platform
 * and game types; both are function-local statics, built on first use and kept until the program
 * ends, so that pointer stays valid.
 */
#include "level/LevelScene.h"

#include "app/GameTypes.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/PlatformTypes.h"
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& LevelTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterPlatformTypes(r);
        RegisterGameTypes(r);
        return r;
    }();
    return registry;
}

} // namespace

const FixtureProject& LevelProject()
{
    static const FixtureProject project{
        .folder = LevelFixtures,
        .projectFile = LevelFixtures / "project.json",
        .templates = {},
        .scenes = std::nullopt,
        .types = &LevelTestRegistry(),
        .beforeEachScene = {},
        .pickThroughPhysics = false,
    };
    return project;
}

PlayerData StoredRecord(const Platform::MemoryKeyValueStore& store)
{
    PlayerData record;
    const auto text = store.GetString(PlayerDataInstaller::saveKey);
    // Not an ASSERT, which needs a function returning void. Without a stored text the test fails
    // but goes on with a default record.
    EXPECT_TRUE(text.has_value()) << "nothing is stored under saveKey";
    if (text) SaveExtension::Decode(*text, record);
    return record;
}

void StoreRecord(Platform::MemoryKeyValueStore& store, const PlayerData& record)
{
    SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
}

} // namespace Ostrel::Testing
