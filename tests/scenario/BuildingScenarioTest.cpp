/*
 * Plays the game as a child process, one run per step, and judges each run by the JSON state it
 * dumps at its end. The runs share one data folder, so the saved record carries progress from step
 * to step and their order matters. The fixture combines a dump with the level and template files
 * to find a node with a free straight path, then writes a short input file that walks there. The
 * store is also opened directly, to compare the saved record with the dump and to catch the moment
 * when launched pieces outnumber landed ones.
 */
#include "framework/SavedRecord.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A new game on the real level, played through the input timeline only: gather the wood and stone
// that tower 0 costs, walk onto its site and find it built with the next sites open; gather wood
// for the fence it opened, kill the program while the pieces fly, and find the fence finishable on
// the next start with no wood lost.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

// A resource node seen from above: `position` holds world x and z. The radius stays 0.5 when the
// template has no capsule collider, so such a node still counts as an obstacle.
struct Node {
    std::string name;
    std::string type;
    glm::vec2 position{0.0f};
    float radius = 0.5f;
    int parts = 0;
};

// Clamping `t` makes a point beyond an end measure to that end: for a (0,0), b (10,0) and p
// (12,0), t goes from 1.2 to 1 and the distance is 2. With a equal to b the segment has no length,
// and t is set to 0 to avoid dividing by zero.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    const glm::vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Drops the height: the vector's `y` is world z, which is what `walkTo` and the distance checks
// here expect. The JSON must be an array of at least three numbers.
glm::vec2 Flat(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

class BuildingScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto project = ReadJsonFile(Assets / "project.json");
        levelFile = Assets / project["scenes"][0].get<std::string>();
        level = ReadJsonFile(levelFile);
    }

    // Shared by Run and by the game that gets killed, so both use the same data folder. `dumpName`
    // is a file name inside the temporary folder.
    std::vector<std::string> Args(const std::string& dumpName, std::vector<std::string> args)
    {
        args.insert(args.end(), {"--headless", "--save-dir", data().string(), "--dump-state", (folder / dumpName).string()});
        return args;
    }

    // A bad exit code is recorded and a null value comes back, since a fatal gtest assertion
    // cannot be used in a function that returns a value. Callers must check `is_null()` before
    // they index the result.
    nlohmann::json Run(const std::string& dumpName, std::vector<std::string> args)
    {
        const ProcessResult run = RunOstrelProcess(Args(dumpName, std::move(args)), folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(folder / dumpName);
    }

    // A run with the character walking to `to` (x, z) from the start.
    nlohmann::json Walk(const std::string& name, glm::vec2 to, float seconds)
    {
        WriteJsonFile(folder / (name + "-walk.json"), nlohmann::json::array({{{"at", 0.2}, {"walkTo", {to.x, to.y}}}}));
        return Run(name + ".json", {"--seconds", std::to_string(seconds), "--input", (folder / (name + "-walk.json")).string()});
    }

    // The dump tells which nodes are active and where they are, the level entry names the template
    // and scale, and the template gives collider and parts. Nodes without a level entry or a
    // template are skipped.
    std::vector<Node> Nodes(const nlohmann::json& dump)
    {
        std::vector<Node> nodes;
        for (const auto& object : dump["objects"]) {
            if (object.value("kind", "") != "resource" || !object.value("active", false)) continue;
            const nlohmann::json* entry = FindNamed(level["objects"], object["name"].get<std::string>());
            if (!entry || !entry->contains("instance")) continue;
            const auto tree = ReadJsonFile(Assets / "templates" / (entry->at("instance").get<std::string>() + ".json"));
            Node node{object["name"], object["type"], Flat(object["position"])};
            float scale = 1.0f;
            if (entry->contains("transform") && entry->at("transform").contains("scale")) {
                const auto& s = entry->at("transform")["scale"];
                // A capsule is treated as a circle on the ground, so the larger horizontal scale
                // counts and height does not: radius 0.5 with scale [1, 3, 2] becomes 1.0.
                scale = s.is_number() ? s.get<float>() : std::max(s[0].get<float>(), s[2].get<float>());
            }
            for (const auto& component : tree["components"]) {
                if (component["type"] == "CapsuleCollider") node.radius = component.value("radius", 0.5f) * scale;
                if (component["type"] == "ResourceComponent")
                    node.parts = static_cast<int>(component.value("resourceParts", nlohmann::json::array()).size());
            }
            // Enemy nodes are left out altogether, so Gather neither picks them nor counts them as
            // obstacles.
            if (!object.value("enemy", false)) nodes.push_back(node);
        }
        return nodes;
    }

    // Works the nearest node of the type that the character can walk straight up to, from the start.
    nlohmann::json Gather(const std::string& name, const std::string& type, const nlohmann::json& before)
    {
        const glm::vec2 start = Flat(before["player"]["position"]);
        // The full list serves as obstacles, the candidates as targets. Inactive nodes are in
        // neither, so a node used up in an earlier run is not picked again.
        std::vector<Node> all = Nodes(before);
        std::vector<Node> candidates;
        for (const Node& n : all)
            if (n.type == type && n.parts > 0) candidates.push_back(n);
        std::sort(candidates.begin(), candidates.end(), [&](const Node& a, const Node& b) {
            return glm::length(a.position - start) < glm::length(b.position - start);
        });
        for (const Node& node : candidates) {
            // Stops 0.3 outside the capsule on the near side: from (0,0) to a node at (0,10) with
            // radius 0.5 the stand is (0, 9.2). The start must differ from the node's centre, or
            // there is no direction to normalize.
            const glm::vec2 stand = node.position + glm::normalize(start - node.position) * (node.radius + 0.3f);
            // The target is exempt because the path ends right beside it. Another node of radius
            // 0.5 must have its centre more than 1.4 from the path.
            const bool clear = std::all_of(all.begin(), all.end(), [&](const Node& other) {
                return other.name == node.name || DistanceToSegment(other.position, start, stand) > other.radius + 0.9f;
            });
            if (!clear) continue;
            // Walking is reckoned at 3 units a second and each part at 2.5 seconds: 6 units and 4
            // parts give 1 + 2 + 10 + 3 = 16 seconds.
            const float seconds = 1.0f + glm::length(stand - start) / 3.0f + static_cast<float>(node.parts) * 2.5f + 3.0f;
            return Walk(name, stand, seconds);
        }
        ADD_FAILURE() << "no " << type << " node with a clear walk from the start";
        return {};
    }

    // Returns a pointer into `dump`, so the dump must be a named variable that outlives it.
    // Objects without an id read as -1 and match no real site; a missing site gives null.
    static const nlohmann::json* Site(const nlohmann::json& dump, const std::string& kind, int id)
    {
        for (const auto& object : dump["objects"])
            if (object.value("kind", "") == kind && object.value("id", -1) == id) return &object;
        return nullptr;
    }

    // Makes a new store object for each call, so the polling loop below reads the file's present
    // content. Empty when nothing has been saved under the key.
    std::optional<nlohmann::ordered_json> Stored()
    {
        std::optional<std::string> text = Platform::SqliteKeyValueStore(data()).GetString("saveKey");
        if (!text) return std::nullopt;
        return SavedRecord::StoredJson(*text);
    }

    std::filesystem::path data() const { return folder.Path() / "data"; }

    Platform::Testing::TempFolder folder;
    std::filesystem::path levelFile;
    nlohmann::json level;
};

TEST_F(BuildingScenario, GatherBuildTowerZeroThenKillTheGameWhileWoodFliesToTheFenceItOpened)
{
    const auto start = Run("start.json", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    const nlohmann::json* tower = Site(start, "tower", 0);
    ASSERT_NE(tower, nullptr) << "the dump lists no tower 0";
    EXPECT_TRUE((*tower)["available"].get<bool>());
    EXPECT_FALSE((*tower)["builded"].get<bool>());

    const auto wood = Gather("wood", "wood", start);
    ASSERT_FALSE(wood.is_null());
    const auto stone = Gather("stone", "stone", wood);
    ASSERT_FALSE(stone.is_null());
    // Both counts are read after the stone run, so the wood check also shows that the first run's
    // wood came through a restart.
    ASSERT_GE(stone["record"]["woods"]["count"].get<float>(), 8.0f);
    ASSERT_GE(stone["record"]["stones"]["count"].get<float>(), 6.0f);

    // Onto the site: the pieces fly, the tower stands.
    const glm::vec2 from = Flat(stone["player"]["position"]);
    const glm::vec2 site = Flat((*tower)["position"]);
    // Four seconds beyond the walk leave time for the pieces to leave, land and finish the tower.
    const auto built = Walk("tower", site, 1.0f + glm::length(site - from) / 3.0f + 4.0f);
    ASSERT_FALSE(built.is_null());
    EXPECT_TRUE((*Site(built, "tower", 0))["builded"].get<bool>());
    EXPECT_EQ((*Site(built, "tower", 0))["health"].get<float>(), 200.0f);
    EXPECT_TRUE((*Site(built, "tower", 1))["available"].get<bool>()) << "the next tower site opens";
    EXPECT_TRUE((*Site(built, "fence", 0))["available"].get<bool>()) << "the fence site opens";
    EXPECT_EQ(built["record"]["towerCount"], 1);
    EXPECT_EQ(built["record"]["woods"]["count"].get<float>(), stone["record"]["woods"]["count"].get<float>() - 8.0f);
    // Reads the store itself: the dump alone would not show that the finished tower was saved.
    const auto saved = Stored();
    ASSERT_TRUE(saved);
    EXPECT_TRUE((*saved)["level"]["towersDictionary"]["0"]["builded"].get<bool>());
    EXPECT_EQ((*saved)["towerCount"], 1);

    // Wood for the fence, then onto its zone (2.7 m on the camp's side of fence 0), killed mid-flight.
    const auto more = Gather("more-wood", "wood", built);
    ASSERT_FALSE(more.is_null());
    const float woodBefore = more["record"]["woods"]["count"].get<float>();
    ASSERT_GE(woodBefore, 8.0f);
    const nlohmann::json* fence = Site(more, "fence", 0);
    ASSERT_NE(fence, nullptr);
    const glm::vec2 zone = Flat((*fence)["position"]) - glm::vec2(0.0f, 2.7f);
    WriteJsonFile(folder / "fence-walk.json", nlohmann::json::array({{{"at", 0.2}, {"walkTo", {zone.x, zone.y}}}}));
    int sent = 0, landed = 0;
    {
        // The 120 seconds are an upper limit; the kill is meant to come long before. `sent` and
        // `landed` live outside this block because they are checked after the process is gone.
        RunningOstrel game(Args("killed.json", {"--seconds", "120", "--input", (folder / "fence-walk.json").string()}),
                           folder.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline && game.Running()) {
            if (auto now = Stored()) {
                const auto& record = (*now)["level"]["fencesDictionary"]["0"];
                sent = record["sendedResources"];
                landed = record["currentResources"];
                // Sent above landed means pieces are in the air: 3 sent and 1 landed leave two
                // flying. The other ways out of the loop are the deadline and the game ending by
                // itself, and the asserts below tell them apart.
                if (sent > landed) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(game.Running()) << "the run ended before any piece left for the fence:\n" << game.Output();
        game.Kill();
    }
    ASSERT_GT(sent, landed) << "pieces in the air at the kill";
    RecordProperty("piecesSentAtKill", sent);
    RecordProperty("piecesLandedAtKill", landed);
    // Read again after the kill, because the game may have saved another launch since the last
    // poll. The checks from here on use this record, not the polled numbers.
    const auto killed = Stored();
    ASSERT_TRUE(killed);
    const auto& killedFence = (*killed)["level"]["fencesDictionary"]["0"];
    const float woodAtKill = (*killed)["woods"]["count"].get<float>();
    // With 12 wood before and 3 pieces sent, the store must hold 9. A launch saved without its
    // wood, or the reverse, breaks the sum.
    EXPECT_EQ(woodAtKill + killedFence["sendedResources"].get<float>(), woodBefore) << "each launch is saved with its wood";

    // The next start counts the flying pieces as landed: nothing lost, the site still finishable.
    const auto again = Run("again.json", {"--frames", "2"});
    ASSERT_FALSE(again.is_null());
    const auto& fenceRecord = again["record"]["level"]["fencesDictionary"]["0"];
    const int restoredSent = killedFence["sendedResources"];
    // The fence takes 8 pieces. If fewer had left at the kill, the site must still be open; if all
    // 8 had, counting them as landed completes it on the next start. Which branch runs depends on
    // when the kill struck.
    if (restoredSent < 8) {
        EXPECT_EQ(fenceRecord["currentResources"], restoredSent);
        EXPECT_EQ(fenceRecord["sendedResources"], restoredSent);
        EXPECT_FALSE((*Site(again, "fence", 0))["builded"].get<bool>());
        const auto finished = Walk("finish", zone, 1.0f + glm::length(zone - Flat(again["player"]["position"])) / 3.0f + 3.0f);
        ASSERT_FALSE(finished.is_null());
        EXPECT_TRUE((*Site(finished, "fence", 0))["builded"].get<bool>()) << "the rest of the wood finishes the fence";
        EXPECT_EQ(finished["record"]["fenceCount"], 1);
        // Both runs together must cost 8 wood: after 5 pieces sent before the kill, the last walk
        // may take 3 more and no second payment for the first five.
        EXPECT_EQ(finished["record"]["woods"]["count"].get<float>(), woodBefore - 8.0f);
    } else {
        EXPECT_TRUE((*Site(again, "fence", 0))["builded"].get<bool>());
        EXPECT_EQ(again["record"]["fenceCount"], 1);
    }
}

} // namespace
} // namespace Ostrel::Testing
