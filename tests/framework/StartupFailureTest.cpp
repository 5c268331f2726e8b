/*
 * Checks what start-up does when the scene or a system is faulty. One group spoils the scene
 * before its first frame and expects start-up to stop with a message that names the objects; the
 * other adds a system whose OnInit throws and separates the errors that stop start-up from those
 * that are just logged. Both read the result from StartupFailure::Current(), which holds the
 * message or is empty, and compare it with the captured log. The last test makes sure such a
 * message does not carry over into a later good start.
 */
#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/GameStateComponent.h"
#include "framework/StartupError.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// A scene change made before the first frame, and the words the failure must contain (the objects
// involved are named).
struct BadStartup {
    const char* name;
    // Runs on the fully built scene but before any frame, so the change is in place when start-up
    // examines the objects.
    std::function<void(FrameworkScene&)> spoil;
    std::vector<std::string> mentions;
};

// Each entry breaks one requirement: a single system per type, a single state per id, an active
// player record, and an existing state behind each shared id. In the second entry Finish takes the
// id Game, so the message must name both objects that now claim it.
const BadStartup badStartups[] = {
    {"TwoSystemsOfOneType",
     [](FrameworkScene& f) {
         f.scene().CreateObject("Second Updater", &f.Object("/States/Game")).AddComponent<UpdatingSystem>();
     },
     {"two systems of type UpdatingSystem", "/States/Game/Updater", "/States/Game/Second Updater"}},
    {"TwoStatesWithOneId",
     [](FrameworkScene& f) { f.Get<GameStateComponent>("/States/Finish").id = GameStateID::Game; },
     {"two game states with id Game", "/States/Game", "/States/Finish"}},
    {"NoPlayerRecord", [](FrameworkScene& f) { f.Object("/Bootstrap/Player Data").SetActive(false); },
     {"no PlayerData"}},
    {"SharedStateWithoutAState",
     [](FrameworkScene& f) { f.Get<GameStateComponent>("/States/Finish").additionalStatesInTheEnd = {GameStateID::Settings}; },
     {"/States/Finish", "Settings"}},
};

class StartupFailureCase : public ::testing::TestWithParam<BadStartup> {};

TEST_P(StartupFailureCase, StopsStartUpWithAMessageNamingTheObjects)
{
    FrameworkScene fixture;
    GetParam().spoil(fixture);
    Platform::ScopedLogCapture log;
    fixture.Frames(1);
    ASSERT_TRUE(StartupFailure::Current());
    for (const std::string& words : GetParam().mentions) EXPECT_NE(StartupFailure::Current()->find(words), std::string::npos) << *StartupFailure::Current();
    EXPECT_TRUE(log.Contains(*StartupFailure::Current()));
    // Nothing after the failing step ran: no state was entered.
    for (const std::string& line : HookJournal()) EXPECT_EQ(line.find("OnInit"), std::string::npos) << line;
    // As no state was entered there is no current one, and asking for it throws instead of
    // returning a default.
    EXPECT_THROW(Bootstrap::GetCurrentGamestateID(), Platform::EngineError);
}

INSTANTIATE_TEST_SUITE_P(Bootstrap, StartupFailureCase, ::testing::ValuesIn(badStartups),
                         [](const auto& info) { return std::string(info.param.name); });

// What a failing OnInit means depends on what failed: data that cannot be used stops the start-up
// for good, anything else is logged and the state goes on (and tries again on its next entry).
struct InitFailure {
    const char* name;
    std::function<void()> raise;
    bool stopsStartUp;
};

// The type of the exception decides, not its text: the four platform errors about data,
// components, references and tags stop start-up, while ArgumentError and a plain runtime_error let
// it go on.
const InitFailure initFailures[] = {
    {"UnusableData", [] { throw Platform::DataError("Flaky.starsParticleTag: no active object carries the tag \"Stars\""); }, true},
    {"MissingComponent", [] { throw Platform::MissingComponentError("the scene has no active PlayerComponent"); }, true},
    {"MissingReference", [] { throw Platform::NullReferenceError("Flaky.template is not set"); }, true},
    {"UnknownTag", [] { throw Platform::UnknownTagError("Stars"); }, true},
    {"BadArgument", [] { throw Platform::ArgumentError("flaky set-up"); }, false},
    {"PlainRuntimeFailure", [] { throw std::runtime_error("disk hiccup"); }, false},
};

class InitFailureCase : public ::testing::TestWithParam<InitFailure> {};

TEST_P(InitFailureCase, StopsTheStartUpOnlyForUnusableData)
{
    FrameworkScene fixture;
    // Placed under the Loading state, so its OnInit runs when that state is entered during
    // start-up, and its path appears in the expected message. The exception to throw must be set
    // before the first frame.
    auto& flaky = fixture.scene().CreateObject("Flaky", &fixture.Object("/States/Loading")).AddComponent<FailingInitSystem>();
    flaky.raise = GetParam().raise;
    Platform::ScopedLogCapture log;
    fixture.Frames(2);
    // Tells the two outcomes apart: after a stopped start-up this call must leave the store
    // without the key, while after a logged failure it must write the record.
    Bootstrap::SaveGame();
    const std::string where = "OnInit of state Loading failed in FailingInitSystem (/States/Loading/Flaky)";
    EXPECT_TRUE(log.Contains(where)) << log.Text();
    if (GetParam().stopsStartUp) {
        ASSERT_TRUE(StartupFailure::Current());
        EXPECT_NE(StartupFailure::Current()->find(where), std::string::npos) << *StartupFailure::Current();
        EXPECT_FALSE(fixture.store().HasKey("saveKey")) << "a start-up stopped by bad data saved the record";
    } else {
        EXPECT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
        EXPECT_TRUE(fixture.store().HasKey("saveKey")) << "the game should have gone on and saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Bootstrap, InitFailureCase, ::testing::ValuesIn(initFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bootstrap, AGoodStartUpClearsAnEarlierFailure)
{
    {
        // The block destroys the broken scene before the good one is built. Current() takes no
        // scene argument, so a message left by the first would otherwise be taken for a failure of
        // the second.
        FrameworkScene broken;
        broken.Object("/Bootstrap/Player Data").SetActive(false);
        broken.Frames(1);
        ASSERT_TRUE(StartupFailure::Current());
    }
    FrameworkScene fixture;
    fixture.Frames(1);
    EXPECT_FALSE(StartupFailure::Current());
}

} // namespace
} // namespace Ostrel::Testing
