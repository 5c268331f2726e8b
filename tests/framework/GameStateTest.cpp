/*
 * Tests GameState and FSMProcessor directly, without the bootstrap or a scene file. A GameState
 * sorts its systems into one list per hook, according to the hooks each class implements, and its
 * loops call only the systems listed. The lists for frame hooks are filled in a deferred half of
 * the build: with a DeferredQueue they wait for RunAll, with a null queue they are filled at once.
 * Most of the set-ups here pass null for that reason. FSMProcessor is tested with plain strings as
 * its states.
 */
#include "framework/FrameworkTestTypes.h"

#include "framework/FSMProcessor.h"
#include "framework/GameState.h"
#include "platform/core/Scene.h"
#include "platform/loop/DeferredQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Ostrel::Testing {
namespace {

// Overrides a hook in a base class between it and GameSystem.
class UpdatingBase : public JournalSystem {
public:
    void OnUpdate() override { Note("OnUpdate"); }
};
// Overrides nothing itself, so its expected mask of UpdateHook has to come from the class between
// it and JournalSystem.
class DerivedFromUpdating : public UpdatingBase {
    OSTREL_GAME_SYSTEM(DerivedFromUpdating)
};

// Implements the interface directly: every hook counts as implemented.
class BareSystem : public Platform::Component, public IGameSystem {
    // Uses OSTREL_TYPE where the other test systems use OSTREL_GAME_SYSTEM. The hook bodies are
    // empty, yet the expected mask is AllGameHooks: what counts is that a hook is implemented, not
    // what it does.
    OSTREL_TYPE(BareSystem)
public:
    template <class V>
    void Fields(V&)
    {}
    void OnGameStart() override {}
    void OnStateEnter() override {}
    void OnInit() override {}
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnFixedUpdate() override {}
    void OnCustomTick() override {}
    void OnStateExit() override {}
    void OnGameEnd() override {}
};

// One system class with the exact set of hook bits expected for it. `add` is a function because
// AddComponent needs the concrete type at compile time, while the test handles every case through
// IGameSystem.
struct HookCase {
    const char* system;
    std::function<IGameSystem&(Platform::SceneObject&)> add;
    std::uint32_t hooks;
};

const HookCase hookCases[] = {
    {"InitOnly", [](auto& o) -> IGameSystem& { return o.template AddComponent<InitOnlySystem>(); }, InitHook},
    {"Silent", [](auto& o) -> IGameSystem& { return o.template AddComponent<SilentSystem>(); }, 0u},
    {"Updating", [](auto& o) -> IGameSystem& { return o.template AddComponent<UpdatingSystem>(); },
     InitHook | UpdateHook | LateUpdateHook},
    {"Every", [](auto& o) -> IGameSystem& { return o.template AddComponent<EveryHookSystem>(); }, AllGameHooks},
    {"OverriddenInABase", [](auto& o) -> IGameSystem& { return o.template AddComponent<DerivedFromUpdating>(); },
     UpdateHook},
    {"InterfaceOnly", [](auto& o) -> IGameSystem& { return o.template AddComponent<BareSystem>(); }, AllGameHooks},
};

class HookLists : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookLists, ASystemIsListedExactlyForTheHooksItsClassImplements)
{
    Platform::Scene scene;
    Platform::SceneObject& object = scene.CreateObject("System");
    IGameSystem& system = GetParam().add(object);
    EXPECT_EQ(system.GameSystemHooks(), GetParam().hooks);

    // IGameSystem is not itself a Component, so the handle is reached by a cast across to the
    // other base. Each class in hookCases derives from both, so the cast succeeds.
    auto* component = dynamic_cast<Platform::Component*>(&system);
    GameState state(GameStateID::Game, {StateSystem{&system, component->GetHandle()}}, nullptr);
    const GameState::Data& data = state.data();
    const struct {
        const std::vector<StateSystem>& list;
        std::uint32_t hook;
        const char* name;
    } lists[] = {
        {data.StartingSystems, GameStartHook, "OnGameStart"},
        {data.StateEnteringSystems, StateEnterHook, "OnStateEnter"},
        {data.InitingSystems, InitHook, "OnInit"},
        {data.UpdatingSystems, UpdateHook, "OnUpdate"},
        {data.LateUpdatingSystems, LateUpdateHook, "OnLateUpdate"},
        {data.FixedUpdatingSystems, FixedUpdateHook, "OnFixedUpdate"},
        {data.TickingSystems, CustomTickHook, "OnCustomTick"},
        {data.StateExitingSystems, StateExitHook, "OnStateExit"},
        {data.GameEndingSystems, GameEndHook, "OnGameEnd"},
    };
    // The mask, the list sizes and the lookup by hook name must all agree. For UpdatingSystem the
    // mask has the init, update and late update bits, so those three lists hold one system each,
    // the other six are empty, and IsOverride is true for the same three names.
    for (const auto& entry : lists) {
        const bool expected = (GetParam().hooks & entry.hook) != 0;
        EXPECT_EQ(entry.list.size(), expected ? 1u : 0u) << entry.name;
        EXPECT_EQ(GameState::Data::IsOverride(system, entry.name), expected) << entry.name;
    }
}

INSTANTIATE_TEST_SUITE_P(GameState, HookLists, ::testing::ValuesIn(hookCases),
                         [](const auto& info) { return std::string(info.param.system); });

TEST(GameState, TheFrameListsAreFilledByTheDeferredHalfOfTheBuild)
{
    Platform::Scene scene;
    auto& system = scene.CreateObject("Updater").AddComponent<UpdatingSystem>();
    Platform::DeferredQueue deferred;
    GameState state(GameStateID::Game, {StateSystem{&system, system.GetHandle()}}, &deferred);
    EXPECT_EQ(state.data().InitingSystems.size(), 1u);
    EXPECT_TRUE(state.data().UpdatingSystems.empty());
    HookJournal().clear();
    // The update list is still empty, so this call reaches nobody; the same call after RunAll
    // reaches the system once.
    state.Update();
    EXPECT_TRUE(HookJournal().empty());
    deferred.RunAll();
    EXPECT_EQ(state.data().UpdatingSystems.size(), 1u);
    state.Update();
    EXPECT_EQ(HookJournal(), std::vector<std::string>{"Updater.OnUpdate"});
}

TEST(GameState, ADestroyedSystemIsNoLongerCalled)
{
    Platform::Scene scene;
    auto& object = scene.CreateObject("Updater");
    auto& system = object.AddComponent<UpdatingSystem>();
    // The null queue fills the update list during construction, so the empty journal below shows
    // that the destroyed system was skipped, not that the list had yet to be filled.
    GameState state(GameStateID::Game, {StateSystem{&system, system.GetHandle()}}, nullptr);
    // Both calls come before the state runs again: Destroy on the object, then the end of the
    // frame.
    scene.Destroy(object);
    scene.EndOfFrame(0.0f);
    HookJournal().clear();
    state.Update();
    state.Init();
    EXPECT_TRUE(HookJournal().empty());
}

TEST(FSMProcessor, ASecondStateUnderAKeyIsIgnoredAndAMissingKeyIsAnError)
{
    FSMProcessor<GameStateID, std::string> machine;
    machine.AddState(GameStateID::Game, std::make_shared<std::string>("first"));
    // The key is taken, so this state is dropped without an error and the first stays in place.
    machine.AddState(GameStateID::Game, std::make_shared<std::string>("second"));
    EXPECT_EQ(*machine.GetState(GameStateID::Game), "first");
    EXPECT_EQ(machine.GetAllStates().size(), 1u);
    EXPECT_THROW(machine.GetState(GameStateID::Finish), Platform::ArgumentError);

    std::vector<std::string> events;
    machine.OnStateExit.Add([&](GameStateID id) { events.push_back("exit " + machine.KeyName(id)); });
    machine.OnStateEnter.Add([&](GameStateID id) { events.push_back("enter " + machine.KeyName(id)); });
    // The first change has no state to leave, so it raises only "enter Game". The change to Finish
    // raises "exit Game" and then throws on the missing key, so no second enter event follows and
    // the current key remains Game.
    machine.ChangeState(GameStateID::Game);
    EXPECT_THROW(machine.ChangeState(GameStateID::Finish), Platform::ArgumentError);
    EXPECT_EQ(events, (std::vector<std::string>{"enter Game", "exit Game"}));
    EXPECT_EQ(machine.CurrentStateKey(), GameStateID::Game);
}

} // namespace
} // namespace Ostrel::Testing
