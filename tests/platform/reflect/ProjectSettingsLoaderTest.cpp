/*
 * Checks that project files load into ProjectSettings: scene list, tags, layer names and the two
 * layer matrices. The first test compares a fixture with exact values, while the second loads the
 * game's own file and asks only for certain tags and layers.
 */
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ostrel::Platform {
namespace {

TEST(LoadProjectSettings, ReadsScenesTagsLayersAndBothMatrices)
{
    const ProjectSettings s = LoadProjectSettings(std::filesystem::path(OSTREL_TEST_FIXTURES) / "reflect" / "project.json");
    EXPECT_EQ(s.scenes, (std::vector<std::string>{"scenes/level.json"}));
    EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged", "Player", "Tree", "Building"}));
    const int ground = s.LayerIndex("Ground");
    const int player = s.LayerIndex("Player");
    const int resource = s.LayerIndex("Resource");
    const int weapon = s.LayerIndex("Weapon");
    EXPECT_EQ(ground, 8);
    EXPECT_EQ(weapon, 11);
    EXPECT_EQ(s.LayerIndex(""), -1);
    // A matrix row is a bit mask indexed by layer, so Ground at index 8 is bit 256.
    auto bit = [](int layer) { return 1u << layer; };
    // Collision is symmetric; triggers are one way.
    EXPECT_EQ(s.collisionMask[player] & bit(weapon), 0u);
    EXPECT_EQ(s.collisionMask[weapon] & bit(player), 0u);
    EXPECT_NE(s.collisionMask[player] & bit(ground), 0u);
    // Resource's row lacks Ground while Ground's row has Resource, so the trigger matrix must not
    // be mirrored as the collision matrix is.
    EXPECT_EQ(s.triggerMask[resource] & bit(ground), 0u);
    EXPECT_NE(s.triggerMask[ground] & bit(resource), 0u);
}

TEST(LoadProjectSettings, TheGamesProjectFileLoads)
{
    const ProjectSettings s = LoadProjectSettings(std::filesystem::path(OSTREL_ASSET_DIR) / "project.json");
    // The name is streamed into the failure message, which tells which tag is absent.
    for (const char* tag : {"Player", "Resource", "PlayerCenterTarget", "FinishFX"}) EXPECT_TRUE(s.HasTag(tag)) << tag;
    for (const char* layer : {"Default", "Ground", "Player", "Enemy", "Building", "Button", "Resource"})
        EXPECT_GE(s.LayerIndex(layer), 0) << layer;
}

} // namespace
} // namespace Ostrel::Platform
