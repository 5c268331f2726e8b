#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/GameStateComponent.h"
#include "framework/StartupError.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// A scene change made before the first frame, and the words the failure must contain (the objects
// involved are named).
struct BadStartup {
    const char* name;
    std::function<void(FrameworkScene&)> spoil;
    std::vector<std::string> mentions;
};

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
    EXPECT_THROW(Bootstrap::GetCurrentGamestateID(), Platform::EngineError);
}

INSTANTIATE_TEST_SUITE_P(Bootstrap, StartupFailureCase, ::testing::ValuesIn(badStartups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bootstrap, AGoodStartUpClearsAnEarlierFailure)
{
    {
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
