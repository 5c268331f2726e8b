#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Headless runs of the real level: the character walks at the shore for long enough to reach it,
// and must end on land, outside every rim boulder's body (they are solid, not scenery to walk into).
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

struct Boulder {
    std::string name;
    glm::vec2 centre;
    float halfWidth; // of the collider box's smaller side, metres
};

void CollectBoulders(const nlohmann::json& objects, std::vector<Boulder>& out)
{
    for (const auto& object : objects) {
        if (object.value("name", "") == "Cliffs" && object.contains("children")) {
            for (const auto& cliff : object["children"]) {
                const auto& t = cliff["transform"];
                float box = 1.0f;
                for (const auto& c : cliff["components"])
                    if (c["type"] == "BoxCollider") box = c["size"][0].get<float>();
                const float sx = t["scale"][0].get<float>();
                const float sz = t["scale"][2].get<float>();
                out.push_back({cliff["name"], {t["position"][0].get<float>(), t["position"][2].get<float>()},
                               0.5f * box * std::min(sx, sz)});
            }
        }
        if (object.contains("children")) CollectBoulders(object["children"], out);
    }
}

struct RimCase {
    const char* name;
    glm::vec2 towards; // x, z far past the shore
    std::optional<glm::vec2> via; // a point walked to first, for the first 5 s
};

class RimScenario : public ::testing::TestWithParam<RimCase> {};

TEST_P(RimScenario, WalkingAtTheShoreStopsOnLandOutsideTheBoulders)
{
    const auto level = ReadJsonFile(Assets / "scenes" / "level.json");
    std::vector<Boulder> boulders;
    CollectBoulders(level["objects"], boulders);
    ASSERT_GT(boulders.size(), 40u) << "the rim has its boulders";

    Platform::Testing::TempFolder folder;
    const auto input = folder.Path() / "walk.json";
    nlohmann::json walk = nlohmann::json::array();
    if (const auto& via = GetParam().via) walk.push_back({{"at", 0}, {"walkTo", {via->x, via->y}}});
    walk.push_back({{"at", GetParam().via ? 5 : 0}, {"walkTo", {GetParam().towards.x, GetParam().towards.y}}});
    WriteJsonFile(input, walk);
    const auto dump = folder.Path() / "dump.json";
    const ProcessResult run =
        RunOstrelProcess({"--headless", "--seconds", "11", "--input", input.string(), "--save-dir",
                          (folder.Path() / "data").string(), "--dump-state", dump.string()},
                         folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto state = ReadJsonFile(dump);
    const glm::vec2 at{state["player"]["position"][0].get<float>(), state["player"]["position"][2].get<float>()};

    // The grass ends at 42 m and the beach starts 0.6 m inside it: the walk ends on the grass.
    EXPECT_LT(std::max(std::abs(at.x), std::abs(at.y)), 41.0f) << "the character got onto the beach";
    for (const Boulder& b : boulders)
        EXPECT_GT(glm::length(at - b.centre), b.halfWidth) << "the character stands inside " << b.name << " at "
                                                           << at.x << ", " << at.y;
    EXPECT_GT(std::max(std::abs(at.x), std::abs(at.y)), 35.0f) << "the walk should have reached the rim";
}

const RimCase RimCases[] = {
    {"SouthShore", {0.0f, -70.0f}, std::nullopt},
    {"SouthShoreWest", {-9.0f, -70.0f}, std::nullopt},
    {"ThroughAGapBetweenBoulders", {-3.0f, -70.0f}, glm::vec2(-3.0f, -20.0f)}, // the gap near x = -3
};

INSTANTIATE_TEST_SUITE_P(Cases, RimScenario, ::testing::ValuesIn(RimCases),
                         [](const ::testing::TestParamInfo<RimCase>& info) { return info.param.name; });

} // namespace
} // namespace Ostrel::Testing
