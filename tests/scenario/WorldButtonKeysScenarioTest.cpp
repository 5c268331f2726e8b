#include "data/records/PlayerData.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The exchanges' offers and the forge's upgrade buttons pressed without a pointer: the character
// walks onto the zone on the real level, then keys or gamepad buttons move the focus over the
// zone's buttons and press one, through the same path a tap takes.
namespace Ostrel::Testing {
namespace {

glm::vec2 Xz(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

nlohmann::json Button(const char* type, int variant) { return {{"type", type}, {"variant", variant}}; }
nlohmann::json Key(const char* name) { return {{"key", name}}; }
nlohmann::json Pad(const char* name) { return {{"gamepadButton", name}}; }

class WorldButtonKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new Platform::Testing::TempFolder();
        start = Run("first", {"--frames", "2"});
        ASSERT_FALSE(start.is_null());
        const auto stored = Platform::SqliteKeyValueStore(Data()).GetString(std::string(PlayerDataInstaller::saveKey));
        ASSERT_TRUE(stored) << "the first start saved nothing";
        PlayerData record;
        SaveExtension::Decode(*stored, record);
        record.stones->count = 40.0f;
        record.gold->count = 12.0f;
        record.tutor = false;
        record.timeSpeed = 0.0f; // the clock stands: no nightfall takes the stick on the way
        Platform::SqliteKeyValueStore store(Data());
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
        prepared = *Platform::SqliteKeyValueStore(Data()).GetString(std::string(PlayerDataInstaller::saveKey));
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(prepared.empty());
        Platform::SqliteKeyValueStore(Data()).SetString(std::string(PlayerDataInstaller::saveKey), prepared);
    }

    static std::filesystem::path Data() { return folder->Path() / "data"; }

    static nlohmann::json Run(const std::string& name, std::vector<std::string> args, const nlohmann::json& timeline = nullptr)
    {
        return RunHeadlessDump(folder->Path(), name, Data(), std::move(args), timeline);
    }

    static glm::vec2 ZoneAt(const std::string& kind, const std::string& resource = "")
    {
        for (const auto& object : start["objects"])
            if (object.value("kind", "") == kind && (resource.empty() || object.value("resource", "") == resource))
                return Xz(object["position"]);
        ADD_FAILURE() << "the level has no " << kind << " " << resource;
        return glm::vec2(0.0f);
    }

    // Walks onto the zone, stops, then sends `presses` a quarter of a second apart; the run ends
    // `after` seconds past the last.
    static nlohmann::json WalkThenPress(const std::string& name, glm::vec2 zone, const nlohmann::json& presses,
                                        double after = 1.0)
    {
        const glm::vec2 home = Xz(start["player"]["position"]);
        // Well under the character's speed: it may brush a rock on the way.
        const double walk = 1.5 + glm::length(zone - home) / 2.5;
        nlohmann::json timeline = nlohmann::json::array({{{"at", 0.2}, {"walkTo", {zone.x, zone.y}}},
                                                         {{"at", walk}, {"joystick", {0, 0}}}});
        double at = walk + 0.6; // the buttons have popped up
        for (nlohmann::json press : presses) {
            if (!press.contains("at")) press["at"] = at;
            timeline.push_back(press);
            at = press["at"].get<double>() + 0.25;
        }
        return Run(name, {"--seconds", std::to_string(at + after)}, timeline);
    }

    static bool Played(const nlohmann::json& dump, const std::string& cue)
    {
        const auto& played = dump["audio"]["played"];
        return std::any_of(played.begin(), played.end(), [&](const nlohmann::json& p) { return p["cue"] == cue; });
    }

    static inline Platform::Testing::TempFolder* folder = nullptr;
    static inline nlohmann::json start;
    static inline std::string prepared;
};

TEST_F(WorldButtonKeys, AnOpenZoneOffersItsButtonsInScreenOrderAndAClosedOneNone)
{
    const auto camp = Run("camp", {"--seconds", "0.5"});
    ASSERT_FALSE(camp.is_null());
    EXPECT_EQ(camp["worldButtons"]["focusable"], nlohmann::json::array()) << "a closed zone's buttons are focusable";
    EXPECT_EQ(camp["worldButtons"]["focused"], nullptr);

    const auto exchange = WalkThenPress("exchange", ZoneAt("convertZone", "stone"), nlohmann::json::array());
    ASSERT_FALSE(exchange.is_null());
    EXPECT_EQ(exchange["worldButtons"]["focusable"],
              nlohmann::json::array({Button("convertStonesToGold", 1), Button("convertStonesToGold", 2)}));
    EXPECT_EQ(exchange["worldButtons"]["focused"], Button("convertStonesToGold", 1));

    const auto forge = WalkThenPress("forge", ZoneAt("upgradeZone"), nlohmann::json::array());
    ASSERT_FALSE(forge.is_null());
    EXPECT_EQ(forge["worldButtons"]["focusable"].size(), 4u);
    EXPECT_EQ(forge["worldButtons"]["focused"], forge["worldButtons"]["focusable"][0]);
}

struct PressCase {
    const char* name;
    const char* zone; // "stone" exchange or "forge"
    nlohmann::json presses;
    float stones;      // afterwards; the walk to the forge mines a rock, so not checked there
    float gold;        // afterwards
    const char* bought; // the upgrade at its first level afterwards; empty for none
    const char* cue;    // a sound the press must play
};

class WorldButtonPresses : public WorldButtonKeys, public ::testing::WithParamInterface<PressCase> {};

// The record holds 40 stones and 12 gold. The exchange's first offer trades twenty stones for
// four gold, the second all of them; the forge's buttons run armour, sword, axe, pick on screen,
// ten gold each for the first level and thirty for the armour's second.
const PressCase PressCases[] = {
    {"ReturnPressesTheFirstOffer", "stone", nlohmann::json::array({Key("Return")}), 20.0f, 16.0f, "", "conversion"},
    {"TabThenSpacePressesTheSecondOffer", "stone", nlohmann::json::array({Key("Tab"), Key("Space")}), 0.0f, 20.0f, "",
     "conversion"},
    {"PadAPressesTheFirstOffer", "stone", nlohmann::json::array({Pad("a")}), 20.0f, 16.0f, "", "conversion"},
    {"PadRightThenAPressesTheSecondOffer", "stone", nlohmann::json::array({Pad("dpright"), Pad("a")}), 0.0f, 20.0f, "",
     "conversion"},
    {"PadRightTwiceBuysTheAxe", "forge", nlohmann::json::array({Pad("dpright"), Pad("dpright"), Pad("a")}), -1.0f, 2.0f,
     "axe", "upgrade"},
    {"PadLeftWrapsToThePick", "forge", nlohmann::json::array({Pad("dpleft"), Pad("a")}), -1.0f, 2.0f, "pick", "upgrade"},
    {"ShiftTabWrapsToThePick", "forge",
     nlohmann::json::array({{{"key", "Left Shift"}, {"hold", 0.4}}, Key("Tab"), Key("Return")}), -1.0f, 2.0f, "pick",
     "upgrade"},
    {"ASecondArmourTooDearSaysNotEnough", "forge", nlohmann::json::array({Pad("a"), Pad("a")}), -1.0f, 2.0f, "armor",
     "notEnough"},
};

TEST_P(WorldButtonPresses, GoThroughTheTapPath)
{
    const PressCase& c = GetParam();
    const glm::vec2 zone = std::string(c.zone) == "forge" ? ZoneAt("upgradeZone") : ZoneAt("convertZone", c.zone);
    const auto after = WalkThenPress(c.name, zone, c.presses);
    ASSERT_FALSE(after.is_null());
    const auto& record = after["record"];
    if (c.stones >= 0.0f) {
        EXPECT_EQ(record["stones"]["count"].get<float>(), c.stones);
    }
    EXPECT_EQ(record["gold"]["count"].get<float>(), c.gold);
    for (const char* kind : {"armor", "sword", "axe", "pick"})
        EXPECT_EQ(record[kind]["level"], std::string(kind) == c.bought ? 0 : -1) << kind;
    EXPECT_TRUE(Played(after, c.cue)) << "no \"" << c.cue << "\" sound: " << after["audio"].dump();
}

INSTANTIATE_TEST_SUITE_P(Input, WorldButtonPresses, ::testing::ValuesIn(PressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldButtonKeys, KeysAtTheCampGoToTheGameAndWalkingKeysStillWalkInAZone)
{
    // At the camp no zone is open: Return and the pad's A press nothing and nothing breaks.
    const auto camp = Run("camp-keys", {"--seconds", "1"},
                          nlohmann::json::array({{{"at", 0.3}, {"key", "Return"}}, {{"at", 0.5}, {"gamepadButton", "a"}}}));
    ASSERT_FALSE(camp.is_null());
    EXPECT_EQ(camp["record"]["stones"]["count"].get<float>(), 40.0f);
    EXPECT_EQ(camp["record"]["gold"]["count"].get<float>(), 12.0f);

    // In the exchange, D walks the character out of it again: the focus takes no walking keys.
    const glm::vec2 zone = ZoneAt("convertZone", "stone");
    const auto walked = WalkThenPress("walk-out", zone, nlohmann::json::array({{{"key", "D"}, {"hold", 1.5}}}));
    ASSERT_FALSE(walked.is_null());
    EXPECT_GT(glm::length(Xz(walked["player"]["position"]) - zone), 2.0f) << "D did not walk";
    EXPECT_EQ(walked["record"]["stones"]["count"].get<float>(), 40.0f) << "a walking key pressed an offer";
}

} // namespace
} // namespace Ostrel::Testing
