/*
 * Holds the real source tree to the layer table and checks the checker itself on planted includes.
 * All the tests read the same layers.txt, so an edit to the table can change the verdict on the
 * tree and on the planted rows alike. The planted rows go straight to Allows, while the last test
 * writes a small tree to disk to cover the file walk and the line numbers.
 */
#include "architecture/IncludeLayers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

std::string TableFile() { return std::string(OSTREL_TEST_SOURCES) + "/architecture/layers.txt"; }

TEST(IncludeLayers, EveryIncludeOfTheTreePointsDownOrStaysInItsFolder)
{
    const IncludeLayers layers = IncludeLayers::Load(TableFile());
    const std::vector<std::string> problems = layers.Check(std::string(OSTREL_SOURCE_ROOT) + "/src");
    // Joined into one text so that a failure lists every offending include at once.
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

struct PlantedInclude {
    const char* name;
    const char* file;     // relative to src/
    const char* included; // the quoted path
    bool allowed;
};

// Allows looks only at the text of the two paths, so the files named here need not exist. The last
// row is refused because of its own folder, even though what it includes is a listed one.
const PlantedInclude planted[] = {
    {"OwnFolder", "night/EnemyMoveSystem.cpp", "night/EnemyMoveSystem.h", true},
    {"GameFolderUsesWorld", "night/EnemySpawnSystem.cpp", "world/EnemyComponent.h", true},
    {"GameFolderUsesPlatform", "buildings/FenceSystem.cpp", "platform/tween/TweenApi.h", true},
    {"SidewaysBetweenGameFolders", "resources/ResourceExtractSystem.cpp", "level/LevelLoadingSystem.h", false},
    {"WorldIncludesAGameFolder", "world/FenceComponent.h", "player/PlayerMoveSystem.h", false},
    {"FrameworkIncludesWorld", "framework/Bootstrap.cpp", "world/PlayerComponent.h", false},
    {"EngineIncludesTheGame", "platform/render/Renderer.cpp", "data/records/PlayerData.h", false},
    {"LowerEngineModuleIncludesAHigherOne", "platform/physics/Collider.cpp", "platform/render/Mesh.h", false},
    {"CoreAndReflectAreOneModule", "platform/core/Scene.cpp", "platform/reflect/TypeRegistry.h", true},
    {"UnlistedFolder", "cheats/CheatSystem.cpp", "platform/core/Scene.h", false},
};

class PlantedIncludes : public ::testing::TestWithParam<PlantedInclude> {};

TEST_P(PlantedIncludes, AreJudgedByTheTable)
{
    const IncludeLayers layers = IncludeLayers::Load(TableFile());
    const PlantedInclude& c = GetParam();
    EXPECT_EQ(layers.Allows(c.file, c.included), c.allowed) << c.file << " -> " << c.included;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedIncludes, ::testing::ValuesIn(planted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IncludeLayers, APlantedSidewaysIncludeIsReportedWithFileAndLine)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ostrel-include-layers";
    // The folder's name is fixed, so leftovers of a run that was cut short could add problems of
    // their own.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "resources");
    {
        std::FILE* f = std::fopen((root / "resources" / "Planted.cpp").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#include \"resources/Planted.h\"\n\n#include \"level/LoadingSystem.h\"\n", f);
        // Closed before the check, as the text may still be in the buffer until then.
        std::fclose(f);
    }
    const std::vector<std::string> problems = IncludeLayers::Load(TableFile()).Check(root.string());
    // Cleaned up before the assertions, since a failed ASSERT leaves the test at once.
    std::filesystem::remove_all(root);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("resources/Planted.cpp:3"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("level/LoadingSystem.h"), std::string::npos) << problems[0];
}

} // namespace
} // namespace Ostrel::Testing
