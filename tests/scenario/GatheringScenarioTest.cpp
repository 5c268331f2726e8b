/*
 * Predicts what using up one node should pay and compares that with what a headless run reports,
 * saves and shows after a restart. The prediction comes from the level and template files and the
 * tool damage in the first dump, so it does not lean on the run being judged. The other tests hold
 * a lock from the test process, on the save database or on the data folder, while a child process
 * tries to use it. Each test has its own temporary folder, and its runs build on each other's
 * save, so their order matters.
 */
#include "framework/SavedRecord.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "resources/CounterText.h"
#include "resources/YieldFormula.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Headless runs of the real level, driven only through the input timeline: walk up to a node
// taken from the state dump, stand still while the character works it, then check the counter,
// the HUD, the pieces, the saved record and a second start on the same data folder.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

struct GatherCase {
    const char* name;
    const char* type;       // the node's EResources name in the dump
    const char* counter;    // the record's counter
    const char* tool;       // the record's tool
    const char* levelMap;   // the record's map of the level's own nodes of that type
};

// The second and third names are keys into the dumped record, and `type` is also the HUD key.
// SaveFailureScenario takes the first entry by index, so reordering changes what it plays.
const GatherCase GatherCases[] = {
    {"TreeGivesWood", "wood", "woods", "axe", "woodsResources"},
    {"RockGivesStone", "stone", "stones", "pick", "stonesResources"},
};

// What the level's files say about one node: where its template puts its collider and yield.
struct NodeFacts {
    // The key of this node in the record's level map, where it is written as a string.
    int id = -1;
    std::string name;
    glm::vec2 position{0.0f}; // x, z
    float radius = 0.0f;      // of its capsule, scaled
    int resourceCount = 0;
    // Divides the tool's damage in YieldOfUsingUp, so it must not be zero.
    int strength = 1;
    int parts = 0;
};

// The dump supplies id, name and position, the template supplies collider and yield, and the level
// entry supplies scale and overrides. Gives nothing for an object that the level file does not
// list or that has no template.
std::optional<NodeFacts> Facts(const nlohmann::json& level, const nlohmann::json& dumped)
{
    const nlohmann::json* entry = FindNamed(level["objects"], dumped["name"].get<std::string>());
    if (!entry || !entry->contains("instance")) return std::nullopt;
    const auto tree = ReadJsonFile(Assets / "templates" / (entry->at("instance").get<std::string>() + ".json"));
    NodeFacts facts;
    facts.id = dumped["id"];
    facts.name = dumped["name"];
    facts.position = {dumped["position"][0].get<float>(), dumped["position"][2].get<float>()};
    float scale = 1.0f;
    if (entry->contains("transform") && entry->at("transform").contains("scale")) {
        const auto& s = entry->at("transform")["scale"];
        // The scale may be one number or three. Of three, the larger horizontal one counts, as the
        // capsule is used as a circle on the ground: [1, 4, 2] gives 2.
        scale = s.is_number() ? s.get<float>() : std::max(s[0].get<float>(), s[2].get<float>());
    }
    for (const auto& component : tree["components"]) {
        if (component["type"] == "CapsuleCollider") facts.radius = component.value("radius", 0.5f) * scale;
        if (component["type"] == "ResourceComponent") {
            facts.resourceCount = component.value("resourceCount", 0);
            facts.strength = component.value("strength", 1);
            facts.parts = static_cast<int>(component.value("resourceParts", nlohmann::json::array()).size());
        }
    }
    // Must come after the template loop: an override replaces the template's value, and a field it
    // leaves out falls back to what the loop read.
    if (entry->contains("overrides") && entry->at("overrides").contains("ResourceComponent")) {
        const auto& o = entry->at("overrides")["ResourceComponent"];
        facts.resourceCount = o.value("resourceCount", facts.resourceCount);
        facts.strength = o.value("strength", facts.strength);
        if (o.contains("resourceParts")) facts.parts = static_cast<int>(o["resourceParts"].size());
    }
    return facts;
}

// What working a node until it is used up pays: every hit's share, then the rest of the yield.
int YieldOfUsingUp(const NodeFacts& node, float damage)
{
    // Every hit pays the same share, worked out once from the node's full part count, not from the
    // parts still standing.
    const int perHit = YieldFormula::HitYield(node.resourceCount, node.parts, damage);
    // Damage 1 against strength 2 removes half a part a hit, so a node with 2 parts takes four
    // hits.
    const float partsPerHit = damage / static_cast<float>(node.strength);
    int paid = 0;
    float damaged = 0.0f;
    int parts = node.parts;
    // The limit of 1000 ends the loop when the damage is zero and no part would ever fall.
    for (int hit = 0; hit < 1000 && parts > 0; ++hit) {
        paid += perHit;
        damaged += partsPerHit;
        // Whole parts fall now and the fraction waits for the next hit: at 1.5 a hit, the first
        // takes one part and leaves 0.5, and the second reaches 2.0 and takes two.
        for (int n = YieldFormula::TruncToInt(damaged); n > 0 && parts > 0; --n) {
            --parts;
            damaged -= 1.0f;
        }
    }
    // Four hits of 2 from a yield of 10 pay 8, and the missing 2 are paid at the end, giving 10.
    // If the hits already paid more than the yield, their sum stands.
    return std::max(paid, node.resourceCount);
}

// Measures to the nearest point of the segment, not of the endless line, so a node behind the
// start or past the stand does not block the walk for lying on the same line. A segment of no
// length counts as the point `a`.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b)
{
    const glm::vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

class GatheringScenario : public ::testing::TestWithParam<GatherCase> {
protected:
    void SetUp() override
    {
        const auto project = ReadJsonFile(Assets / "project.json");
        // Skipping in SetUp also keeps the test body from running, so a checkout without the level
        // reports a skip rather than a failure.
        if (project["scenes"].empty() || !std::filesystem::exists(Assets / project["scenes"][0].get<std::string>()))
            GTEST_SKIP() << "the real level is missing: assets/project.json lists no scene 0 (the level engineer's "
                            "assets/scenes/level.json)";
        levelFile = Assets / project["scenes"][0].get<std::string>();
    }

    // Returns null after a bad exit code, with the program's output in the recorded failure. Use
    // it for runs that should end with 0 and check the result before indexing it.
    nlohmann::json Run(const std::string& dumpName, std::vector<std::string> args)
    {
        const auto dump = folder / dumpName;
        args.insert(args.end(), {"--headless", "--save-dir", (folder / "data").string(), "--dump-state", dump.string()});
        const ProcessResult run = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(dump);
    }

    // The nearest node of the type that the character can walk straight up to.
    std::optional<NodeFacts> PickNode(const nlohmann::json& dump, const std::string& type, glm::vec2 start)
    {
        const auto level = ReadJsonFile(levelFile);
        std::vector<NodeFacts> all;
        std::vector<NodeFacts> candidates;
        for (const auto& object : dump["objects"]) {
            // A used-up node neither blocks the way nor can be picked.
            if (object.value("kind", "") != "resource" || !object.value("active", false)) continue;
            auto facts = Facts(level, object);
            if (!facts) continue;
            all.push_back(*facts);
            // Enemy nodes and nodes without parts are never picked, but they stay in `all` and
            // still block a path.
            if (object["type"] == type && !object.value("enemy", false) && facts->parts > 0) candidates.push_back(*facts);
        }
        // Nearest first, so the first clear candidate is also the one with the shortest walk.
        std::sort(candidates.begin(), candidates.end(), [&](const NodeFacts& a, const NodeFacts& b) {
            return glm::length(a.position - start) < glm::length(b.position - start);
        });
        for (const NodeFacts& node : candidates) {
            const glm::vec2 stand = Approach(node, start);
            // The target is left out of the check because the stand lies 0.3 from its capsule. For
            // another node the margin is 0.9 beyond its radius: with radius 0.6, its centre must
            // be more than 1.5 from the path.
            const bool clear = std::all_of(all.begin(), all.end(), [&](const NodeFacts& other) {
                return other.name == node.name || DistanceToSegment(other.position, start, stand) > other.radius + 0.9f;
            });
            if (clear) return node;
        }
        return std::nullopt;
    }

    // Just past touching distance on the side facing the start, so the walk ends pressed against
    // the node, facing it.
    static glm::vec2 Approach(const NodeFacts& node, glm::vec2 start)
    {
        // Needs a start that differs from the node's centre. A node at (4,0) with radius 0.5 and a
        // start at (0,0) gives a stand at (3.2, 0).
        const glm::vec2 toStart = glm::normalize(start - node.position);
        return node.position + toStart * (node.radius + 0.3f);
    }

    // Looks the node up by name in another run's dump, and returns null if it is not listed. The
    // pointer is good only while that dump lives.
    static const nlohmann::json* Listed(const nlohmann::json& dump, const NodeFacts& node)
    {
        for (const auto& object : dump["objects"])
            if (object.value("kind", "") == "resource" && object.value("name", "") == node.name) return &object;
        return nullptr;
    }

    Platform::Testing::TempFolder folder;
    std::filesystem::path levelFile;
};

TEST_P(GatheringScenario, WalkUpWorkTheNodeAndKeepItAfterARestart)
{
    const GatherCase& c = GetParam();
    const auto start = Run("start.json", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    ASSERT_TRUE(start["player"]["position"].is_array()) << "no player in the level";
    const glm::vec2 from{start["player"]["position"][0].get<float>(), start["player"]["position"][2].get<float>()};
    // Counter and damage are taken before the walk: the first is added to the predicted yield, the
    // second decides how many hits the node takes.
    const float before = start["record"][c.counter]["count"];
    const float damage = start["record"][c.tool]["damage"];
    const auto node = PickNode(start, c.type, from);
    ASSERT_TRUE(node) << "no " << c.type << " node with a clear walk from the start";

    const glm::vec2 stand = Approach(*node, from);
    WriteJsonFile(folder / "walk.json", nlohmann::json::array({{{"at", 0.2}, {"walkTo", {stand.x, stand.y}}}}));
    const float walk = glm::length(stand - from) / 3.0f; // well under the starting speed
    // One second to start, the walk, 2.5 seconds a part and 3 seconds for the last pieces to land:
    // 9 units and 2 parts give 1 + 3 + 5 + 3 = 12 seconds. Too short a run would fail the exact
    // count below.
    const float seconds = 1.0f + walk + static_cast<float>(node->parts) * 2.5f + 3.0f;
    const auto worked = Run("worked.json", {"--seconds", std::to_string(seconds), "--input", (folder / "walk.json").string()});
    ASSERT_FALSE(worked.is_null());

    const float expected = before + static_cast<float>(YieldOfUsingUp(*node, damage));
    const auto& record = worked["record"];
    EXPECT_EQ(record[c.counter]["count"].get<float>(), expected)
        << node->name << " (" << node->parts << " parts, yield " << node->resourceCount << ") with " << c.tool
        << " damage " << damage << "; the player ended at " << worked["player"]["position"].dump();
    EXPECT_EQ(worked["hud"][c.type], CounterText::Format(expected));
    // Pieces still in flight would mean that the run was cut off before the yield had fully
    // arrived.
    EXPECT_EQ(worked["extraction"]["piecesAlive"], 0) << "pieces still flying or stuck";
    EXPECT_FALSE(record["level"][c.levelMap][std::to_string(node->id)]["active"].get<bool>()) << node->name;
    // This dump may leave out a used-up node, so the check runs only if it is listed; the record
    // check above covers the other case.
    if (const nlohmann::json* listed = Listed(worked, *node)) {
        EXPECT_FALSE((*listed)["active"].get<bool>());
    }

    // The store holds what the run ended with, and `save show` prints it.
    std::optional<std::string> stored = Platform::SqliteKeyValueStore(folder / "data").GetString("saveKey");
    ASSERT_TRUE(stored) << "nothing saved";
    const auto saved = SavedRecord::StoredJson(*stored);
    EXPECT_EQ(saved[c.counter]["count"].get<float>(), expected);
    EXPECT_FALSE(saved["level"][c.levelMap][std::to_string(node->id)]["active"].get<bool>());
    const ProcessResult shown = RunOstrelProcess({"save", "show", "--save-dir", (folder / "data").string()}, folder.Path());
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    // Parsing with exceptions off gives a discarded value for text that is not JSON, which selects
    // the branch for the plain stored text.
    const auto printed = nlohmann::json::parse(shown.output, nullptr, false);
    if (printed.is_discarded()) {
        // Without the record formatter installed, `save show` prints the stored text as it is.
        EXPECT_EQ(shown.output, *stored + "\n") << "save show printed neither the record nor the stored text";
    } else {
        // `saved` keeps its key order, so it is converted to plain JSON first and the comparison
        // ignores the order of keys.
        EXPECT_TRUE(printed == nlohmann::json(saved)) << "save show printed another record than the store holds";
    }

    const auto again = Run("again.json", {"--frames", "2"});
    ASSERT_FALSE(again.is_null());
    EXPECT_EQ(again["record"][c.counter]["count"].get<float>(), expected);
    EXPECT_EQ(again["hud"][c.type], CounterText::Format(expected));
    // Here the node has to be listed: an absent one would not show that the restart restored it as
    // used up.
    const nlohmann::json* listed = Listed(again, *node);
    ASSERT_NE(listed, nullptr) << node->name << " is not in the dump of the second start";
    EXPECT_FALSE((*listed)["active"].get<bool>()) << node->name << " stands again after a restart";
}

INSTANTIATE_TEST_SUITE_P(RealLevel, GatheringScenario, ::testing::ValuesIn(GatherCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holds the save file's write lock for a whole run: the character works a tree all
// the same, the run ends with exit 1 and says why, and the store keeps the game from before.
class SaveFailureScenario : public GatheringScenario {};

// Plays three runs from one save: a normal start, one with the database locked and one with it
// free again. The blocked run must leave the store as it was, so the last run begins from the same
// record and can repeat the same walk.
TEST_P(SaveFailureScenario, ARunWhoseSavesAllFailExitsWithOneAndTheStoreKeepsTheLastGoodGame)
{
    const GatherCase& c = GetParam();
    const auto start = Run("start.json", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    const glm::vec2 from{start["player"]["position"][0].get<float>(), start["player"]["position"][2].get<float>()};
    const float before = start["record"][c.counter]["count"];
    const auto node = PickNode(start, c.type, from);
    ASSERT_TRUE(node) << "no " << c.type << " node with a clear walk from the start";
    const glm::vec2 stand = Approach(*node, from);
    WriteJsonFile(folder / "walk.json", nlohmann::json::array({{{"at", 0.2}, {"walkTo", {stand.x, stand.y}}}}));
    // Four seconds of work are enough here, as the counter only has to rise; the node need not be
    // used up.
    const float seconds = 1.0f + glm::length(stand - from) / 3.0f + 4.0f;
    // Opens the store read-only and afresh for each call, so the comparisons read the file without
    // writing to it.
    const auto storedText = [&] { return Platform::SqliteKeyValueStore(folder / "data", Platform::StoreAccess::ReadOnly).GetString("saveKey"); };
    const auto saved = storedText();
    ASSERT_TRUE(saved);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "data" / "save.db").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would take none until its first
    // write and the game could still save. Reading stays possible for other connections.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto dump = folder / "blocked.json";
    // Called directly rather than through Run, which would report the expected exit code 1 as a
    // failure.
    const ProcessResult blocked = RunOstrelProcess({"--headless", "--save-dir", (folder / "data").string(), "--seconds",
                                                    std::to_string(seconds), "--input", (folder / "walk.json").string(),
                                                    "--dump-state", dump.string()},
                                                   folder.Path());
    // Released before the checks below, with no fatal assertion between the child's run and this
    // line, so a failed check cannot leave the lock held.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(blocked.exitCode, 1) << blocked.output;
    EXPECT_NE(blocked.output.find("the game ended with progress it could not save (another program is holding the save file)"),
              std::string::npos)
        << blocked.output;
    // The dump is written even though the run ends with 1, so it can show what was gathered but
    // not saved.
    const auto played = ReadJsonFile(dump);
    EXPECT_GT(played["record"][c.counter]["count"].get<float>(), before) << "the game went on gathering";
    // Compares the whole stored text, so a change to any part of the record would show, not just
    // one to the counter.
    EXPECT_EQ(storedText(), saved) << "nothing of the blocked run reached the store";

    // Free again: the same walk saves as it goes and the run ends well.
    const auto freed = Run("freed.json", {"--seconds", std::to_string(seconds), "--input", (folder / "walk.json").string()});
    ASSERT_FALSE(freed.is_null());
    const auto after = SavedRecord::StoredJson(*storedText());
    // The store must match the run's own final count. The next line rules out a match where
    // neither had moved.
    EXPECT_EQ(after[c.counter]["count"].get<float>(), freed["record"][c.counter]["count"].get<float>());
    EXPECT_GT(after[c.counter]["count"].get<float>(), before);
}

// One case is enough, since the test is about saving and not about what is gathered; it uses the
// tree.
INSTANTIATE_TEST_SUITE_P(RealLevel, SaveFailureScenario, ::testing::Values(GatherCases[0]),
                         [](const auto& info) { return std::string(info.param.name); });

// One game per data folder: a second copy, and the tools that change the store, stop at once;
// `save show` still reads. A lock held by a process that is gone blocks nothing (DataFolderLockTest).
TEST(FolderLockScenario, ASecondCopyOnTheSameFolderStopsWithExitOneAndSaysWhy)
{
    Platform::Testing::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    // Creates the folder's store first, so there is a saved game that the refused commands could
    // have changed.
    ASSERT_EQ(RunOstrelProcess({"--headless", "--frames", "2", "--save-dir", data.string()}, folder.Path()).exitCode, 0);
    const auto saved = Platform::SqliteKeyValueStore(data, Platform::StoreAccess::ReadOnly).GetString("saveKey");
    {
        // Held by the test process until the inner block closes. The commands in the block must
        // run inside it, and the last run of the test after it.
        Platform::DataFolderLock running(data); // stands for the game that runs
        const std::string message = "Another Ostrel is using " + data.string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--headless", "--frames", "2", "--save-dir", data.string()},
              std::vector<std::string>{"save", "reset", "--save-dir", data.string()}}) {
            const ProcessResult second = RunOstrelProcess(args, folder.Path());
            EXPECT_EQ(second.exitCode, 1) << args[0] << ": " << second.output;
            EXPECT_NE(second.output.find(message), std::string::npos) << second.output;
        }
        // Still under the lock, so this shows that printing the record is not refused. Finding a
        // field name in the output tells a printed record from a bare message.
        const ProcessResult shown = RunOstrelProcess({"save", "show", "--save-dir", data.string()}, folder.Path());
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        EXPECT_NE(shown.output.find("\"playerMaxHealth\""), std::string::npos) << shown.output;
    }
    // Neither the refused game nor the refused reset may have touched the record.
    EXPECT_EQ(Platform::SqliteKeyValueStore(data, Platform::StoreAccess::ReadOnly).GetString("saveKey"), saved);
    // The same command that was refused above now succeeds, so it was the lock that stopped it and
    // nothing else about the folder.
    EXPECT_EQ(RunOstrelProcess({"--headless", "--frames", "2", "--save-dir", data.string()}, folder.Path()).exitCode, 0);
}

} // namespace
} // namespace Ostrel::Testing
