/*
 * Runs the player scene on simulated time and watches the attack from several sides: the system's
 * state, the animator's flags, the tools in the hand, the weapon's collider and the signals. A
 * probe finds a target and starts the swing, the clip's events send the attack signal, and the
 * collider follows it. The second test drives the same system by dispatching signals directly.
 */
#include "data/signals/PlayerAttackAnimationSignal.h"
#include "data/signals/PlayerChangeStateSignal.h"
#include "data/signals/PlayerDeathSignal.h"
#include "data/signals/SignalRegistry.h"
#include "data/signals/TimeOfDaySignal.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerAnimationSystem.h"
#include "player/PlayerTestScene.h"
#include "world/PlayerComponent.h"
#include "world/TriggerListenerComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ostrel::Testing {
namespace {

// Ends with a slash because the tool names are appended straight to it.
constexpr const char* Hand = "/Player/Model/Torso/ArmRight/Hand/";

struct Tools {
    Platform::SceneObject* axe;
    Platform::SceneObject* pick;
    Platform::SceneObject* sword;
};

Tools ToolsOf(PlayerTestScene& s)
{
    return {&s.Object(std::string(Hand) + "Axe"), &s.Object(std::string(Hand) + "Pick"),
            &s.Object(std::string(Hand) + "Sword")};
}

// The real character: its attack clip's events must open and close the weapon's volume.
TEST(PlayerAttack, ProbeStartsTheSwingWhoseEventsToggleTheWeaponAndAnEmptyBoxPutsTheToolsAway)
{
    PlayerTestScene s;
    s.Object("/Rock").SetActive(true);
    auto& weapon = s.Get<Platform::BoxCollider>("/Player/Weapon");
    // Subscribed before the system's OnInit, so heard after it: the collider has been switched.
    std::vector<bool> swings;
    // Samples the collider at the moment of each signal, so it must match swings entry by entry.
    std::vector<bool> weaponOn;
    SignalRegistry::Get<PlayerAttackAnimationSignal>()->Subscribe([&](bool active) {
        swings.push_back(active);
        weaponOn.push_back(weapon.enabled());
    });
    int hits = 0;
    s.Get<TriggerListenerComponent>("/Player/Weapon").OnEnterEvent.Add([&](Platform::Transform& other) {
        // Counts the rock alone, whatever else may enter the weapon's volume.
        if (other.sceneObject().name() == "Rock") ++hits;
    });
    auto& animator = s.Get<Platform::Animator>("/Player/Model");
    auto& system = s.Get<PlayerAnimationSystem>("/States/Game/PlayerSystems/PlayerAnimationSystem");
    const Tools tools = ToolsOf(s);

    // Just short of the first probe, so the rock must not have been noticed yet.
    s.RunUntil(0.15);
    EXPECT_FALSE(system.AttackState());
    EXPECT_FALSE(tools.pick->activeSelf());

    s.RunUntil(0.25); // the first probe is due at 0.2 s
    EXPECT_TRUE(system.AttackState());
    EXPECT_TRUE(animator.GetBool("IsAttack"));
    EXPECT_TRUE(tools.pick->activeSelf());
    EXPECT_EQ(tools.pick->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(tools.axe->activeSelf());
    EXPECT_FALSE(tools.sword->activeSelf());
    // The swing has begun, but the clip's opening event has not come yet, so the volume is still
    // closed.
    EXPECT_FALSE(weapon.enabled());

    // Two swings starting at 0.2 s end at about 1.6 s. A third may have begun by 1.75 s but must
    // not have reached its opening event, or the lists would hold a fifth entry.
    s.RunUntil(1.75); // two swings of the 0.7 s clip
    EXPECT_EQ(swings, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(weaponOn, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(hits, 2) << "one hit per swing";

    s.Object("/Rock").SetActive(false);
    s.RunUntil(2.0);
    EXPECT_FALSE(system.AttackState());
    EXPECT_FALSE(animator.GetBool("IsAttack"));
    EXPECT_FALSE(weapon.enabled());
    // The state ends by 2.0 s, but the tools get until 2.2 s to shrink to zero scale and be
    // switched off.
    s.RunUntil(2.2);
    for (Platform::SceneObject* tool : {tools.axe, tools.pick, tools.sword}) {
        EXPECT_FALSE(tool->activeSelf()) << tool->name();
        EXPECT_EQ(tool->transform().localScale(), glm::vec3(0.0f)) << tool->name();
    }
}

TEST(PlayerAttack, NightLightsTheTorchAndDeathStopsTheAnimator)
{
    PlayerTestScene s;
    // The system subscribes to its signals when it is initialised, so one frame has to pass before
    // anything is dispatched.
    s.Frames(1);
    auto& animator = s.Get<Platform::Animator>("/Player/Model");
    Platform::SceneObject& torch = *s.Get<PlayerComponent>("/Player").torchLight;
    EXPECT_FALSE(torch.activeSelf());

    SignalRegistry::Get<TimeOfDaySignal>()->Dispatch(false);
    EXPECT_TRUE(torch.activeSelf());
    EXPECT_FALSE(animator.GetBool("Day"));
    SignalRegistry::Get<TimeOfDaySignal>()->Dispatch(true);
    EXPECT_FALSE(torch.activeSelf());
    EXPECT_TRUE(animator.GetBool("Day"));

    SignalRegistry::Get<PlayerChangeStateSignal>()->Dispatch(true);
    // Set by hand, so that both flags are true before the death signal; otherwise the IsAttack
    // check below would pass without the signal doing anything.
    animator.SetBool("IsAttack", true);
    EXPECT_TRUE(animator.GetBool("IsMoving"));
    SignalRegistry::Get<PlayerDeathSignal>()->Dispatch();
    EXPECT_FALSE(animator.GetBool("IsMoving"));
    EXPECT_FALSE(animator.GetBool("IsAttack"));
}

} // namespace
} // namespace Ostrel::Testing
