/*
 * Runs the framework fixture scene through start-up and state changes and checks which hooks were
 * called and in what order. Each test builds its own FrameworkScene and runs at least one frame
 * before using Bootstrap, since start-up happens in the first frame. The test systems and
 * installers write to the shared HookJournal, and TakeJournal empties it, so an expected list
 * covers only the calls since the previous take. Scene settings that affect start-up have to be
 * changed before that first frame.
 */
#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/GameStateInstaller.h"
#include "framework/StartupError.h"
#include "framework/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

using Journal = std::vector<std::string>;

// Swapping with a fresh vector hands the entries out and leaves the shared journal empty in one
// step, so a call whose result is ignored serves to drop earlier entries.
Journal TakeJournal()
{
    Journal taken;
    taken.swap(HookJournal());
    return taken;
}

TEST(Bootstrap, StartUpRunsInstallersInOrderThenInjectsStartsAndLaunchesTheStates)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    // ASSERT stops the test here, as the later checks mean nothing after a failed start-up. The
    // message dereferences Current() only when the assertion fails, that is, when there is an
    // error to print.
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    // Installers by ascending Order, equal orders in scene order; then the game start, then the
    // launch list [Loading, Game]: Loading's init, then Game's init and enter hooks.
    EXPECT_EQ(TakeJournal(), (Journal{"First.Process", "Late A.Process", "Late B.Process", "Every.OnGameStart",
                                      "Loader.OnInit", "Every.OnInit", "Updater.OnInit", "Every.OnStateEnter"}));
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Game);
    EXPECT_EQ(Bootstrap::GetLastGamestateID(), GameStateID::Loading);
}

TEST(Bootstrap, FrameHooksReachOnlyTheCurrentStatesOverridersFromTheFrameAfterTheBuild)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    TakeJournal();
    // Frame 1 built the states: its frame hooks called nobody (checked by the start-up journal
    // above ending at the enter hook). Frame 2 is the first with frame hooks.
    fixture.engine().RunFrame(0.005f); // tops the accumulator up to one physics step
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnFixedUpdate", "Mover.OnFixedUpdate", "Every.OnUpdate", "Failing.OnUpdate",
                                      "Updater.OnUpdate", "Every.OnLateUpdate", "Updater.OnLateUpdate"}));
    fixture.engine().RunFrame(0.01f); // no physics step this time
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnUpdate", "Failing.OnUpdate", "Updater.OnUpdate", "Every.OnLateUpdate",
                                      "Updater.OnLateUpdate"}));
}

TEST(Bootstrap, AStateBuiltThisFrameCallsNoFrameHookUntilTheDeferredHalfHasRun)
{
    FrameworkScene fixture;
    fixture.Frames(2);
    const GameState& game = *Bootstrap::Registry().currentState;
    EXPECT_EQ(game.data().UpdatingSystems.size(), 3u);
    // Setup() rebuilds the same GameState object that `game` refers to. InitingSystems (Every and
    // Updater) is refilled at once, while UpdatingSystems (Every, Failing and Updater) stays empty
    // until the deferred half has run.
    Bootstrap::Registry().fsm->GetState(GameStateID::Game)->Setup();
    EXPECT_TRUE(game.data().UpdatingSystems.empty());
    EXPECT_EQ(game.data().InitingSystems.size(), 2u);
    TakeJournal();
    // This frame calls no hook, yet by its end the update list holds its three systems again, so
    // the following frame is the first to call them.
    fixture.Frames(1);
    EXPECT_EQ(TakeJournal(), Journal{});
    EXPECT_EQ(game.data().UpdatingSystems.size(), 3u);
    fixture.Frames(1);
    EXPECT_FALSE(TakeJournal().empty());
}

TEST(Bootstrap, ChangingToTheCurrentStateLeavesAndReentersWithoutInitAgain)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    TakeJournal();
    std::vector<std::string> events;
    Bootstrap::StateExitEvent().Add([&](GameStateID id) { events.push_back("exit " + std::to_string(int(id))); });
    Bootstrap::StateEnterEvent().Add([&](GameStateID id) { events.push_back("enter " + std::to_string(int(id))); });
    // Game is both the state left and the state entered, so the last id becomes Game too and both
    // handlers receive its numeric value, 1. No OnInit appears because Game was already inited at
    // start-up.
    Bootstrap::ChangeGameState(GameStateID::Game);
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnStateExit", "Every.OnStateEnter"}));
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1", "enter 1"}));
    EXPECT_EQ(Bootstrap::GetLastGamestateID(), GameStateID::Game);
}

TEST(Bootstrap, ASharedStateRunsItsSystemsFirstAndEachStateInitsOnce)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    TakeJournal();
    Bootstrap::ChangeGameState(GameStateID::Finish);
    // Finish lists Loading at its beginning: Loading's systems init again, for Finish, before its own.
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnStateExit", "Loader.OnInit", "Screen User.OnInit"}));
    // Both states have had their init by now, so these two changes add only Game's enter and exit
    // hooks. The systems of Finish write nothing when it is entered again or left.
    Bootstrap::ChangeGameState(GameStateID::Game);
    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnStateEnter", "Every.OnStateExit"}));
}

TEST(Bootstrap, ChangingToAStateThatDoesNotExistFailsAfterTheExitSide)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    TakeJournal();
    // The exit side runs before the missing key is noticed, so the throw leaves Game current with
    // its exit hook already called and no enter hook to match.
    EXPECT_THROW(Bootstrap::ChangeGameState(GameStateID::Settings), Platform::ArgumentError);
    EXPECT_EQ(TakeJournal(), (Journal{"Every.OnStateExit"}));
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Game);
    EXPECT_EQ(Bootstrap::Registry().fsm->CurrentStateKey(), GameStateID::Game);
}

TEST(Bootstrap, GetSystemFindsExactlyTheRegisteredType)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    EXPECT_EQ(&Bootstrap::GetSystem<UpdatingSystem>(), &fixture.Get<UpdatingSystem>("/States/Game/Updater"));
    // UpdatingSystem derives from both of these types, but a request by base type throws instead
    // of returning a derived system.
    EXPECT_THROW(Bootstrap::GetSystem<GameSystem>(), Platform::MissingComponentError);
    EXPECT_THROW(Bootstrap::GetSystem<JournalSystem>(), Platform::MissingComponentError);
}

TEST(Bootstrap, ScreensCloseOnEveryStateExitAndOpenWithTheirStates)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    auto& finish = fixture.Get<TestFinishScreen>("/UI/Finish Screen");
    // The screen component sits on "Finish Screen", but opening and closing shows in the active
    // flag of its Root child, so the checks read that flag.
    Platform::SceneObject& finishRoot = fixture.Object("/UI/Finish Screen/Root");
    Platform::SceneObject& hudRoot = fixture.Object("/UI/Hud/Root");
    Platform::SceneObject& badge = fixture.Object("/UI/Badge");
    EXPECT_EQ(finish.subscribeCalls, 1);
    EXPECT_FALSE(finishRoot.activeSelf());
    EXPECT_TRUE(hudRoot.activeSelf());

    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_TRUE(finishRoot.activeSelf());
    EXPECT_FALSE(hudRoot.activeSelf());
    EXPECT_FALSE(badge.activeSelf());

    Bootstrap::ChangeGameState(GameStateID::Game);
    EXPECT_FALSE(finishRoot.activeSelf());
    EXPECT_TRUE(hudRoot.activeSelf());
    EXPECT_TRUE(badge.activeSelf()); // listed in both: visible after a close

    // The typed screen is reachable and injected; the plain one is neither.
    EXPECT_EQ(&UIManager::GetUIScreen<TestFinishScreen>(), &finish);
    EXPECT_THROW(UIManager::GetUIScreen<UIScreen>(), Platform::MissingComponentError);
    EXPECT_EQ(fixture.Get<ScreenUserSystem>("/States/Finish/Screen User").Screen(), &finish);
    // Opening a screen by type leaves the state alone: Game is still current and the Hud stays
    // open beside the finish screen.
    UIManager::OpenScreen<TestFinishScreen>();
    EXPECT_TRUE(finishRoot.activeSelf());
    UIManager::CloseScreen<UIScreen>(); // not registered by type: nothing happens
    EXPECT_TRUE(hudRoot.activeSelf());
}

TEST(Bootstrap, ScreenWithoutShouldOpenWithStateNeverOpensByItself)
{
    FrameworkScene fixture;
    // The flag is cleared before the first frame; entering Finish then leaves Root inactive, where
    // the test above finds it opened.
    fixture.Get<TestFinishScreen>("/UI/Finish Screen").shouldOpenWithState = false;
    fixture.Frames(1);
    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_FALSE(fixture.Object("/UI/Finish Screen/Root").activeSelf());
}

TEST(Bootstrap, LaunchListIsFirstGameStateWhenTheArrayIsNotUsed)
{
    FrameworkScene fixture;
    auto& installer = fixture.Get<GameStateInstaller>("/Bootstrap/States");
    installer.useArray = false;
    installer.firstGameState = GameStateID::Finish;
    fixture.Frames(1);
    EXPECT_EQ(Bootstrap::Registry().launchStates, std::vector<GameStateID>{GameStateID::Finish});
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Finish);
    // Finish is the only state launched, so no state came before it and asking for the last one
    // throws. With the fixture's own launch list the answer is Loading.
    EXPECT_THROW(Bootstrap::GetLastGamestateID(), Platform::EngineError);
}

} // namespace
} // namespace Ostrel::Testing
