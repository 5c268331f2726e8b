/*
 * Checks that an error thrown in a system's hook is logged and contained instead of reaching the
 * caller. A failing update hook cuts short that loop for the frame, and a failing init leaves the
 * state marked as not inited, so the next entry tries again. The tests switch the `fail` flags of
 * FailingSystem and FailingInitSystem and compare journal counts with the captured log.
 */
#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/GameStateInstaller.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

int CountOf(const std::vector<std::string>& journal, const std::string& line)
{
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

TEST(HookFailure, AFailingHookEndsThatLoopForThisFrameAndTheNextFrameStartsOver)
{
    FrameworkScene fixture;
    fixture.Frames(2);
    // Set only after two frames, when the update list is filled and the loop has already run
    // without errors.
    fixture.Get<FailingSystem>("/States/Game/Failing").fail = true;
    HookJournal().clear();
    Platform::ScopedLogCapture log;
    fixture.Frames(3);
    const auto& journal = HookJournal();
    // Every frame starts the loop again from its first system and stops at the failing one.
    EXPECT_EQ(CountOf(journal, "Every.OnUpdate"), 3);
    EXPECT_EQ(CountOf(journal, "Failing.OnUpdate"), 3);
    EXPECT_EQ(CountOf(journal, "Updater.OnUpdate"), 0);
    // The other loops of the frame are not affected.
    EXPECT_EQ(CountOf(journal, "Updater.OnLateUpdate"), 3);
    // One line per failure, naming the hook, the system's type and object, and the error.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("OnUpdate of state Game failed in FailingSystem (/States/Game/Failing): NullReferenceError"))
        << log.Text();

    // A system that failed is not dropped from the list: once it stops failing, the loop gets past
    // it to Updater again.
    fixture.Get<FailingSystem>("/States/Game/Failing").fail = false;
    HookJournal().clear();
    fixture.Frames(1);
    EXPECT_EQ(CountOf(HookJournal(), "Updater.OnUpdate"), 1);
}

TEST(HookFailure, AFailedInitLoopRunsAgainOnTheNextEntry)
{
    FrameworkScene fixture;
    // Added before the first frame, so that the build of the states finds it under Finish. Its
    // `fail` flag starts out true.
    auto& flaky = fixture.scene().CreateObject("Flaky", &fixture.Object("/States/Finish")).AddComponent<FailingInitSystem>();
    fixture.Frames(1);
    const GameState& finish = *Bootstrap::Registry().fsm->GetState(GameStateID::Finish);
    Platform::ScopedLogCapture log;
    HookJournal().clear();
    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_FALSE(finish.isInited());
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("OnInit of state Finish failed in FailingInitSystem (/States/Finish/Flaky): ArgumentError: flaky set-up"))
        << log.Text();

    flaky.fail = false;
    Bootstrap::ChangeGameState(GameStateID::Game);
    HookJournal().clear();
    // The init loop starts again from its first system, so Loader and Screen User, which had
    // succeeded before, get OnInit a second time.
    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_TRUE(finish.isInited());
    EXPECT_EQ(HookJournal(), (std::vector<std::string>{"Every.OnStateExit", "Loader.OnInit", "Screen User.OnInit", "Flaky.OnInit"}));
}

TEST(HookFailure, FrameForwardingWithoutACurrentStateIsAnErrorEveryFrame)
{
    FrameworkScene fixture;
    fixture.Get<GameStateInstaller>("/Bootstrap/States").gameStatesOrder.clear();
    Platform::ScopedLogCapture log;
    fixture.Frames(3);
    // Compared with at least three, because a single frame may log the error for more than one of
    // its loops.
    EXPECT_GE(log.Count(Platform::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("no game state is current")) << log.Text();
}

} // namespace
} // namespace Ostrel::Testing
