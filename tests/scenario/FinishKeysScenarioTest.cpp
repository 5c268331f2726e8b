/*
 * Sends keys and pad buttons to the screen that follows the portal, and tells from the dump at the
 * end of the run which button answered. The suite setup runs the game once to get a saved record,
 * edits that record to open the way, and runs it again to work out the walk. Each case then
 * restores the edited record and plays the walk with its own presses appended, in a single
 * headless run. The folder, the record text and the walk are static and must be ready before the
 * first case.
 */
#include "data/records/PlayerData.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"
#include "scenario/PortalWalk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

// The finish screen without a touch screen: a record with the quarry open is walked into the
// portal, then the screen's two buttons are reached and pressed with keys or a gamepad only.
namespace Ostrel::Testing {
namespace {

// Gives the first object of the kind, or null. The pointer is into `dump`, which must outlive it.
const nlohmann::json* Kind(const nlohmann::json& dump, const std::string& kind)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == kind) return &object;
    return nullptr;
}

class FinishKeys : public ::testing::Test {
protected:
    // One folder for the whole suite: the walk to the portal is worked out once.
    static void SetUpTestSuite()
    {
        // A plain pointer lets the folder live exactly from suite setup to teardown. FinishPresses
        // inherits this setup and gtest calls it for each suite, so the folder is made and deleted
        // once for each.
        folder = new Platform::Testing::TempFolder();
        const auto first = Run("first", {"--frames", "2"});
        ASSERT_FALSE(first.is_null());
        const auto stored = Platform::SqliteKeyValueStore(Data()).GetString(std::string(PlayerDataInstaller::saveKey));
        ASSERT_TRUE(stored) << "the first start saved nothing";
        PlayerData record;
        SaveExtension::Decode(*stored, record);
        OpenTheWayToThePortal(record);
        Platform::SqliteKeyValueStore store(Data());
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
        // Keeps the text as the store gives it back, so that a case can restore it without
        // encoding the record again.
        prepared = *Platform::SqliteKeyValueStore(Data()).GetString(std::string(PlayerDataInstaller::saveKey));

        const auto start = Run("start", {"--frames", "2"});
        ASSERT_FALSE(start.is_null());
        ASSERT_NE(Kind(start, "portal"), nullptr);
        walk = WalkIntoThePortal(start, arrival);
        // Centres the stick at `arrival`, so no direction is held when the menu keys come, and the
        // presses begin half a second later: an arrival at 20.0 puts the first press at 20.5.
        walk.push_back({{"at", arrival}, {"joystick", {0, 0}}});
        arrival += 0.5;
    }

    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        // Empty text means the setup stopped before the edited record was read back, so there is
        // nothing to start the case from.
        ASSERT_FALSE(prepared.empty());
        // Every case starts from the prepared record (a new game wipes it).
        Platform::SqliteKeyValueStore store(Data());
        // Clearing first removes whatever else the last case left under other keys.
        store.DeleteAll();
        store.SetString(std::string(PlayerDataInstaller::saveKey), prepared);
    }

    static std::filesystem::path Data() { return folder->Path() / "data"; }

    static nlohmann::json Run(const std::string& name, std::vector<std::string> args, const nlohmann::json& timeline = nullptr)
    {
        return RunHeadlessDump(folder->Path(), name, Data(), std::move(args), timeline);
    }

    // The walk into the portal, then `presses` (each {"key": ...} or {"gamepadButton": ...}) a
    // quarter of a second apart, then one more second.
    static nlohmann::json FinishThenPress(const std::string& name, const nlohmann::json& presses)
    {
        // Works on a copy, because the walk is shared by the cases. `press` is copied too, so
        // adding its time leaves the case's own data alone. Two presses from 20.5 land at 20.5 and
        // 20.75, `at` ends at 21.0 and the run lasts 22.0 seconds.
        nlohmann::json timeline = walk;
        double at = arrival;
        for (nlohmann::json press : presses) {
            press["at"] = at;
            timeline.push_back(press);
            at += 0.25;
        }
        return Run(name, {"--seconds", std::to_string(at + 1.0)}, timeline);
    }

    static inline Platform::Testing::TempFolder* folder = nullptr;
    static inline std::string prepared;
    static inline nlohmann::json walk;
    static inline double arrival = 0.0;
};

nlohmann::json Key(const char* name) { return {{"key", name}}; }
nlohmann::json Pad(const char* name) { return {{"gamepadButton", name}}; }

TEST_F(FinishKeys, TheScreenOpensWithContinueFocusedAndBackLeavesItOpen)
{
    // Sends three different back or menu presses in one run; none of them may close the screen,
    // move the focus or open the pause menu.
    const auto shown = FinishThenPress("shown", nlohmann::json::array({Key("Escape"), Pad("b"), Pad("start")}));
    ASSERT_FALSE(shown.is_null());
    ASSERT_EQ(shown["state"], "Finish") << "the walk ended at " << shown["player"]["position"].dump();
    // A finish screen has nothing to go back to: back must not choose for the player.
    EXPECT_EQ(shown["menuFocus"], "Continue");
    EXPECT_EQ(shown["pause"]["paused"], false) << "the pause menu opened over the finish screen";
}

struct FinishPressCase {
    const char* name;
    nlohmann::json presses;
    bool newGame; // else Continue
};

// FinishKeys is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FinishPresses : public FinishKeys, public ::testing::WithParamInterface<FinishPressCase> {};

// Focus starts on Continue and there are two buttons, so one move ends on New Game and two moves
// end on Continue again. The names become gtest names and dump names, so they must be unique and
// made of letters and digits.
const FinishPressCase FinishPressCases[] = {
    {"ReturnPressesContinue", nlohmann::json::array({Key("Return")}), false},
    {"DownThenSpacePressesNewGame", nlohmann::json::array({Key("Down"), Key("Space")}), true},
    {"TabThereAndBackThenReturnPressesContinue", nlohmann::json::array({Key("Tab"), Key("Tab"), Key("Return")}), false},
    {"RightThenReturnPressesNewGame", nlohmann::json::array({Key("Right"), Key("Return")}), true},
    {"PadAPressesContinue", nlohmann::json::array({Pad("a")}), false},
    {"PadDownThenAPressesNewGame", nlohmann::json::array({Pad("dpdown"), Pad("a")}), true},
    {"PadRightLeftThenAPressesContinue", nlohmann::json::array({Pad("dpright"), Pad("dpleft"), Pad("a")}), false},
};

TEST_P(FinishPresses, ReachTheButtonAndPressIt)
{
    const FinishPressCase& c = GetParam();
    const auto after = FinishThenPress(c.name, c.presses);
    ASSERT_FALSE(after.is_null());
    EXPECT_EQ(after["state"], "Game") << "the press left the finish screen showing";
    EXPECT_EQ(after["menuFocus"], nullptr) << "a menu still holds the keys";
    // Both buttons lead back to "Game", so the record has to tell them apart: Continue keeps the
    // 23 wood and the open zone, New Game resets both.
    const auto& record = after["record"];
    if (c.newGame) {
        EXPECT_TRUE(record["tutor"].get<bool>()) << "a new game starts in the tutorial";
        EXPECT_EQ(record["woods"]["count"].get<float>(), 0.0f);
        EXPECT_TRUE(record["level"]["unlockedZones"].empty());
    } else {
        EXPECT_FALSE(record["tutor"].get<bool>());
        EXPECT_EQ(record["woods"]["count"].get<float>(), 23.0f) << "Continue changed the record";
        EXPECT_EQ(record["level"]["unlockedZones"], nlohmann::json::array({QuarryZone}));
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, FinishPresses, ::testing::ValuesIn(FinishPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
