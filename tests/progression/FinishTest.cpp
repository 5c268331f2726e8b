/*
 * Drives the finish flow from outside: helpers push the stick, move the character into the portal
 * and look through the stored text and the analytics, and the cases then check scene objects, the
 * record and the current state. EnterPortal comes before a click on the finish screen, since it
 * runs frames until Bootstrap reports the Finish state. Stored text is compared as one string, so
 * a change to a single field shows. Two cases bring their own store, to look into it directly or
 * to make its writes fail.
 */
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SavedRecord.h"
#include "platform/anim/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/services/FailingKeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "progression/FinishSystem.h"
#include "progression/RunTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

// The portal and the finish screen on the run fixture: walking into the portal stops the world
// under the screen; "Continue" plays on where it stopped; "New game" wipes the store and starts
// the first scene again as a first start.
namespace Ostrel::Testing {
namespace {

const char* const FinishScreenRoot = "/States/Finish/FinishSystems/Finish Screen/Panel";
const char* const ContinuePath = "/States/Finish/FinishSystems/Finish Screen/Panel/Card/Continue";
const char* const NewGamePath = "/States/Finish/FinishSystems/Finish Screen/Panel/Card/New game";
const char* const HudRoot = "/UI/HUD/Counters";
// Has to agree with the portal's place in the scene; the tutorial's dump test expects the same z
// of 12 for it.
const glm::vec3 PortalCentre{0.0f, 1.0f, 12.0f};

// Returns the raw text, not parsed JSON, so two results can be compared for any change at all. An
// empty optional means there is no record.
std::optional<std::string> StoredText(RunTestScene& s) { return s.store().GetString(std::string(PlayerDataInstaller::saveKey)); }

// Looks through all events the scene has logged so far, so it tells that an event was sent but not
// when or how often.
bool HasDesignEvent(RunTestScene& s, const std::string& text)
{
    const auto& events = s.analytics().Events();
    return std::any_of(events.begin(), events.end(), [&](const Platform::AnalyticsEvent& e) {
        return e.type == Platform::AnalyticsEvent::Type::Design && e.text == text;
    });
}

// One call holds the stick over the frames that follow; a case that needs a release sends zero
// itself.
void Stick(RunTestScene& s, glm::vec2 value)
{
    s.Get<Platform::Joystick>("/UI/Joystick Canvas/Joystick").SetDeviceInput(Platform::JoystickDevice::Script, value);
}

// Puts the character in the portal's volume and runs until the physics step has reported it.
void EnterPortal(RunTestScene& s)
{
    s.Object("/Player").transform().SetPosition(PortalCentre);
    // Ten frames are the limit, so a portal that does not react ends in a failed assertion instead
    // of an endless loop. ASSERT_EQ leaves only this helper; the calling test goes on after the
    // failure.
    for (int i = 0; i < 10 && Bootstrap::GetCurrentGamestateID() != GameStateID::Finish; ++i) s.Frames(1);
    ASSERT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Finish) << "the portal did not finish the run";
}

TEST(Portal, OpensTheFinishScreenOverAStoppedWorld)
{
    RunTestScene s;
    s.Frames(2);
    EXPECT_TRUE(s.Object(HudRoot).activeSelf()) << "the HUD is a screen of the Game state";
    EXPECT_FALSE(s.Object(FinishScreenRoot).activeSelf());

    // The character has to be walking on arrival, otherwise the checks below for a cleared
    // IsMoving and a zero stick direction would pass without the portal doing anything.
    Stick(s, {0.0f, 1.0f});
    s.Frames(10);
    EnterPortal(s);
    EXPECT_TRUE(s.Object(FinishScreenRoot).activeSelf());
    EXPECT_FALSE(s.Object(HudRoot).activeSelf()) << "the counters would sit over the finish screen";
    EXPECT_TRUE(HasDesignEvent(s, "Player Enter Portal"));
    EXPECT_FALSE(s.Get<Platform::Animator>("/Player/Model").GetBool("IsMoving"));
    EXPECT_EQ(s.Get<Platform::Joystick>("/UI/Joystick Canvas/Joystick").Direction(), glm::vec2(0.0f));
    EXPECT_TRUE(s.Get<Platform::ParticleSystem>("/Level/Portal/Finish FX").isEmitting());

    // Physics, tweens and everything else of the level stand still under the screen.
    const glm::vec3 crate = s.Object("/Level/Falling Crate").transform().position();
    // Taken after the state change, so movement during the frames that led into the portal does
    // not count against the stop.
    const glm::vec3 arrow = s.Object("/Level/Tutorial Arrows/Arrow 0").transform().position();
    const auto saved = StoredText(s);
    // A second of play would move both the crate and the arrow, so the comparisons below can ask
    // for exactly equal positions.
    s.Seconds(1.0f);
    EXPECT_EQ(s.Object("/Level/Falling Crate").transform().position(), crate) << "a body fell under the finish screen";
    EXPECT_EQ(s.Object("/Level/Tutorial Arrows/Arrow 0").transform().position(), arrow) << "a tween ran on";
    EXPECT_TRUE(s.Get<Platform::ParticleSystem>("/Level/Portal/Finish FX").isPlaying()) << "the effect plays on real time";
    EXPECT_EQ(StoredText(s), saved);
}

TEST(Portal, ContinueResumesTheSameWorldWithTheRecordUntouched)
{
    RunTestScene s;
    s.Frames(2);
    s.Player().day = 3;
    s.Player().timesOfDay = 0.4f;
    s.Player().woods->count = 17.0f;
    // Saved before entering the portal, so the store holds these values and the later comparison
    // has a record to work with.
    Bootstrap::SaveGame();
    const glm::vec3 crateBefore = s.Object("/Level/Falling Crate").transform().position();
    EnterPortal(s);
    // Read after entering the portal, so a save made on entry is part of the baseline and only
    // what Continue writes would show as a difference.
    const auto saved = StoredText(s);
    ASSERT_TRUE(saved);

    s.Get<Platform::Button>(ContinuePath).Click();
    s.Frames(2);
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Game);
    EXPECT_TRUE(HasDesignEvent(s, "Continue Game"));
    EXPECT_FALSE(s.Object(FinishScreenRoot).activeSelf());
    EXPECT_TRUE(s.Object(HudRoot).activeSelf());
    EXPECT_FALSE(s.Get<Platform::ParticleSystem>("/Level/Portal/Finish FX").isEmitting());
    EXPECT_EQ(StoredText(s), saved) << "Continue changed the saved record";
    EXPECT_EQ(s.Player().day, 3);
    EXPECT_FLOAT_EQ(s.Player().woods->count, 17.0f);

    s.Seconds(0.5f);
    EXPECT_LT(s.Object("/Level/Falling Crate").transform().position().y, crateBefore.y) << "the world did not resume";
}

TEST(Portal, AStickHeldThroughTheScreenWalksWithItsAnimationAfterContinue)
{
    RunTestScene s;
    s.Frames(2);
    Stick(s, {0.0f, 1.0f});
    s.Frames(10);
    ASSERT_TRUE(s.Get<Platform::Animator>("/Player/Model").GetBool("IsMoving"));
    EnterPortal(s);
    // The portal took the stick; under the screen the key is let go and pressed again.
    Stick(s, {0.0f, 0.0f});
    // Release and press are a frame apart, so the scene runs once with the stick at zero; set back
    // to back, the zero would be gone before a frame could see it.
    s.Frames(1);
    Stick(s, {0.0f, 1.0f});
    s.Frames(1);
    ASSERT_NE(s.Get<Platform::Joystick>("/UI/Joystick Canvas/Joystick").Direction(), glm::vec2(0.0f));
    s.Get<Platform::Button>(ContinuePath).Click();
    s.Frames(6);
    EXPECT_TRUE(s.Get<Platform::Animator>("/Player/Model").GetBool("IsMoving"))
        << "the character walks without its walk animation";
}

TEST(Portal, NewGameWipesTheStoreAndNothingWritesTheOldRecordBack)
{
    // Declared before the scene and so destroyed after it, because the scene is given a pointer to
    // this store.
    Platform::MemoryKeyValueStore store;
    auto s = std::make_unique<RunTestScene>(RunTestScene::Options{false, &store});
    s->Frames(2);
    s->Player().day = 5;
    s->Player().woods->count = 40.0f;
    s->Player().tutor = false;
    Bootstrap::SaveGame();
    // Two entries beside the record: the settings have to survive the wipe, the other one has to
    // go.
    store.SetString("settingsKey", "{\"master\": 0.3}");
    store.SetString("another entry", "of the old game");
    EnterPortal(*s);

    s->Get<Platform::Button>(NewGamePath).Click();
    // Checked before another frame runs, so the wipe has to be complete when Click returns.
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_FALSE(store.HasKey("another entry")) << "a new game deletes every entry, not only the record";
    EXPECT_EQ(store.GetString("settingsKey"), "{\"master\": 0.3}") << "the player's settings are not the game's";
    // Later in the same frame: a landing piece or a hit would save.
    Bootstrap::SaveGame();
    EXPECT_FALSE(store.HasKey("saveKey")) << "the old record was written back after the wipe";

    s->Frames(2); // the first scene loads again and starts
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Game);
    const PlayerData& fresh = s->Player();
    EXPECT_EQ(fresh.day, 0);
    EXPECT_FLOAT_EQ(fresh.woods->count, 0.0f);
    EXPECT_TRUE(fresh.tutor) << "a new game starts in the tutorial";
    EXPECT_TRUE(s->Object("/Level/Tutorial Arrows/Arrow 0").activeSelf());
    const auto saved = store.GetString("saveKey");
    ASSERT_TRUE(saved) << "the new game saves again";
    // Day 0 in the stored text, not just in memory, shows that the new game's record has replaced
    // the one saved with day 5.
    EXPECT_EQ(SavedRecord::StoredJson(*saved)["day"], 0);
    EXPECT_EQ(s->engine().clock().timeScale, 1.0f) << "the new game starts with the world running";
}

// A store that refuses the wipe leaves the old game whole, saving, and the screen up to try again.
TEST(Portal, ANewGameTheStoreRefusesKeepsTheOldGameSaving)
{
    Platform::MemoryKeyValueStore store;
    auto s = std::make_unique<RunTestScene>(RunTestScene::Options{false, &store});
    s->Frames(2);
    // Wraps the plain store, so writes can be made to fail from here while the data stays readable
    // through store. It replaces the service only after start-up, and the first save below still
    // goes through.
    Platform::FailingKeyValueStore failing(store);
    s->engine().services().Set<Platform::KeyValueStore>(failing);
    s->Player().woods->count = 40.0f;
    Bootstrap::SaveGame();
    EnterPortal(*s);

    failing.FailWrites(Platform::StorageFailure::ReadOnly);
    // Captures from just before the click, so the message looked for below comes from the refused
    // new game.
    Platform::ScopedLogCapture log;
    s->Get<Platform::Button>(NewGamePath).Click();
    s->Frames(2);
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Finish) << "no new game started";
    EXPECT_TRUE(log.Contains("A new game could not be started")) << log.Text();
    failing.Heal();
    s->Player().woods->count = 41.0f;
    Bootstrap::SaveGame();
    // Read from the wrapped store and not through the wrapper, which shows that the save really
    // arrived. 41 differs from the 40 saved earlier, so an old record cannot pass for a new one.
    EXPECT_EQ(SavedRecord::StoredJson(*store.GetString("saveKey"))["woods"]["count"], 41.0) << "the old game stopped saving";
    // The wrapper was declared after the scene and is destroyed before it. Putting the plain store
    // back keeps the engine from holding a service that is already gone while the scene is torn
    // down.
    s->engine().services().Set<Platform::KeyValueStore>(store);
}

TEST(FinishSummary, ShowsTheRunFromTheRecord)
{
    RunTestScene s;
    s.Frames(2);
    PlayerData& p = s.Player();
    p.day = 4;
    p.level->towersDictionary[0].builded = true;
    // Present but not built, so a summary that counted entries instead of the builded flag would
    // show 2 towers where 1 is expected.
    p.level->towersDictionary[1].builded = false;
    p.level->fencesDictionary[0].builded = true;
    p.level->fencesDictionary[2].builded = true;
    p.level->unlockedZones = {1};
    // Levels start at -1 for nothing bought, so the text shows level + 2: the axe at 1 reads "Lv
    // 3", and the untouched weapon in the next row reads "Lv 1" from -1.
    p.axe->level = 1; // two upgrades bought
    EnterPortal(s);
    // Ends in "Row " so that the two lambdas can add the row's index and then the child's name.
    const std::string card = std::string(FinishScreenRoot) + "/Card/Summary/Row ";
    auto value = [&](int row) { return s.Get<Platform::Text>(card + std::to_string(row) + "/Value").text; };
    auto label = [&](int row) { return s.Get<Platform::Text>(card + std::to_string(row) + "/Label").text; };
    EXPECT_EQ(label(0), "Days survived");
    EXPECT_EQ(value(0), "4");
    EXPECT_EQ(value(1), "1");
    EXPECT_EQ(value(2), "2");
    EXPECT_EQ(value(3), "1");
    EXPECT_EQ(label(4), "Axe");
    EXPECT_EQ(value(4), "Lv 3");
    EXPECT_EQ(value(5), "Lv 1");
}

} // namespace
} // namespace Ostrel::Testing
