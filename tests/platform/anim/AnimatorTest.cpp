/*
 * Drives an animator through a small hand-built controller and checks transitions, poses, events,
 * shared clip data, lifecycle and validation. Character builds an engine holding a model with one
 * arm; Run and Advance then step the animator alone by exact amounts, while cases about enabling
 * or destroying objects use the engine's frames. A listener on the same object as the animator
 * counts the clip events. Bool parameters stay set until changed and triggers are used up by their
 * transition, so the order of setting, stepping and checking matters.
 */
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"

#include <gtest/gtest.h>

#include <map>

namespace Ostrel::Platform {
namespace {

// Counts the animation events it is told about; answers only the names it knows.
class SwingListener : public Component, public AnimationEventReceiver {
    OSTREL_TYPE(SwingListener)
public:
    template <class V>
    void Fields(V&)
    {}
    std::map<std::string, int> calls;
    // State time at each accepted event, recorded only when an animator is set.
    std::vector<double> times;
    const Animator* animator = nullptr;
    // The return value says whether the event was taken; one that no receiver takes leads to a
    // warning.
    bool OnAnimationEvent(std::string_view function) override
    {
        if (function != "StartAttack" && function != "EndAttack") return false;
        ++calls[std::string(function)];
        if (animator) times.push_back(animator->StateTime());
        return true;
    }
};

// The arm swings from 0 to 90 degrees at half a second and back to 0 at one second. Tests
// therefore look for 90 after 0.5 s, and expect one StartAttack and one EndAttack in each pass.
AnimationClip SwingClip()
{
    AnimationClip clip;
    clip.name = "Swing";
    clip.length = 1.0f;
    clip.loop = true;
    clip.curves.push_back({"Arm", AnimatedProperty::Rotation, {{0.0f, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1.0f, {0, 0, 0}}}});
    clip.events = {{0.25f, "StartAttack"}, {0.75f, "EndAttack"}};
    return clip;
}

// Idle, Attack (the looping swing) on "IsAttack", Spawn on the "SpawnRes" trigger, back to Idle
// after one pass of Spawn.
AnimatorController CharacterController()
{
    AnimatorController c;
    c.parameters = {{"IsAttack", AnimatorParameterType::Bool, false}, {"SpawnRes", AnimatorParameterType::Trigger, false}};
    AnimationClip spawn;
    spawn.name = "Rise";
    spawn.length = 0.5f;
    // The empty path poses the animator's own object, here growing it from nothing to full size.
    spawn.curves.push_back({"", AnimatedProperty::Scale, {{0.0f, {0, 0, 0}}, {0.5f, {1, 1, 1}}}});
    c.clips = {SwingClip(), spawn};
    AnimatorLayer layer;
    // Idle has no clip, so it shows the rest pose. Tests address states, clips and transitions by
    // index, so their order here matters.
    layer.states = {{"Idle", "", 1.0f}, {"Attack", "Swing", 1.0f}, {"Spawn", "Rise", 1.0f}};
    // The flag near the end of each row is the exit-time switch, followed by the exit time in
    // passes and the fade length. Only leaving Attack fades, and the star lets Spawn start from
    // any state.
    layer.transitions = {
        {"Idle", "Attack", {{"IsAttack", true}}, false, 1.0f, 0.0f},
        {"Attack", "Idle", {{"IsAttack", false}}, false, 1.0f, 0.2f},
        {"*", "Spawn", {{"SpawnRes", true}}, false, 1.0f, 0.0f},
        {"Spawn", "Idle", {}, true, 1.0f, 0.0f},
    };
    c.layers = {layer};
    return c;
}

// A ready model in its own engine. The scene owns the objects, so the raw pointers hold only while
// the engine lives and the object has not been destroyed.
struct Character {
    Engine engine;
    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    Animator* animator = nullptr;
    SwingListener* listener = nullptr;

    explicit Character(AnimatorController controller = CharacterController())
    {
        engine.SetScene(std::make_unique<Scene>());
        auto model = std::make_unique<SceneObject>("Model");
        root = model.get();
        arm = &root->CreateChild("Arm");
        // The clip keys z as 0, so a z of 10 tells the rest pose apart from a swing that has
        // returned to its start.
        arm->transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f}); // the rest pose
        animator = &root->AddComponent<Animator>();
        animator->controller = std::move(controller);
        listener = &root->AddComponent<SwingListener>();
        listener->animator = animator;
        // Adopting comes last because it wakes the components, and the animator needs its
        // controller and the rest pose by then.
        engine.scene().Adopt(std::move(model));
    }

    // Advances only the animator, in whole steps: 3 seconds at 0.6 make five. No engine frame
    // runs, so deferred destruction does not happen here.
    void Run(double seconds, float step)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += step) animator->Advance(step);
    }
};

TEST(AnimatorTransitions, TriggerStartsItsTransitionOnceAndIsConsumed)
{
    Character c;
    EXPECT_EQ(c.animator->CurrentStateName(), "Idle");
    c.animator->SetTrigger("SpawnRes");
    // One step is enough to enter Spawn, as its transition has no fade; the same step must clear
    // the trigger.
    c.animator->Advance(0.02f);
    EXPECT_EQ(c.animator->CurrentStateName(), "Spawn");
    EXPECT_FALSE(c.animator->GetBool("SpawnRes"));

    // After 0.3 s of the 0.5 s clip the scale is about 0.3 / 0.5 = 0.6. A trigger still set would
    // restart the clip and keep the scale near zero.
    c.Run(0.3, 0.02f);
    EXPECT_EQ(c.animator->CurrentStateName(), "Spawn"); // not restarted by a lingering trigger
    EXPECT_NEAR(c.root->transform().localScale().x, 0.6f, 0.05f);
    // This brings the total to 0.6 s, past the clip's end, so the exit-time transition has fired.
    c.Run(0.3, 0.02f);
    EXPECT_EQ(c.animator->CurrentStateName(), "Idle"); // exit time: one pass of the clip
    EXPECT_EQ(c.root->transform().localScale(), glm::vec3(1.0f)); // rest pose of an unanimated state
}

TEST(AnimatorTransitions, BoolConditionCrossFadesAndThePoseReturnsToRest)
{
    Character c;
    c.animator->SetBool("IsAttack", true);
    c.animator->Advance(0.01f);
    EXPECT_EQ(c.animator->CurrentStateName(), "Attack");
    c.Run(0.5, 0.01f);
    // The arm turns 90 degrees in 0.5 s, about 1.8 per step of 0.01, so a tolerance of 2 allows
    // for the step that entered the state.
    EXPECT_NEAR(c.arm->transform().localEulerAngles().x, 90.0f, 2.0f); // the clip poses the child

    c.animator->SetBool("IsAttack", false);
    c.animator->Advance(0.01f);
    // During the fade Attack is still the current state and Idle is the next one.
    EXPECT_EQ(c.animator->NextStateName(), "Idle");
    // Longer than the 0.2 fade, so only the rest pose is left to check.
    c.Run(0.3, 0.01f);
    EXPECT_FALSE(c.animator->IsInTransition());
    const glm::vec3 euler = c.arm->transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 10.0f, 1e-3f);
}

// Physics and everything else that follows a bone see it move only when its pose does.
TEST(AnimatorTransitions, AHeldPoseLeavesTheBonesUnmovedUntilAClipMovesThem)
{
    Character c;
    c.Run(0.1, 0.02f);
    // Taken after a few steps, so that any write made while settling into the rest pose is already
    // counted.
    const std::uint64_t resting = c.arm->transform().worldVersion();
    c.Run(0.5, 0.02f);
    EXPECT_EQ(c.arm->transform().worldVersion(), resting) << "the rest pose is held, not written again";
    c.animator->SetBool("IsAttack", true);
    c.Run(0.1, 0.02f);
    EXPECT_GT(c.arm->transform().worldVersion(), resting);
    EXPECT_GT(c.arm->transform().localEulerAngles().x, 1.0f);
}

// A crowd of creatures from one template walks one copy of the clips, yet each plays its own state.
TEST(AnimatorSharing, EqualControllersShareTheirDataAndEachAnimatorKeepsItsOwnState)
{
    Character a;
    Character b;
    AnimatorController slower = CharacterController();
    // State 1 is Attack. One changed speed is enough to make the controllers unequal, so this
    // character must get its own data.
    slower.layers[0].states[1].speed = 0.5f;
    Character other(std::move(slower));
    ASSERT_NE(a.animator->Program(), nullptr);
    // Pointer equality is the point here: equal contents in separate copies would not count as
    // sharing.
    EXPECT_EQ(a.animator->Program(), b.animator->Program());
    EXPECT_NE(a.animator->Program(), other.animator->Program());

    a.animator->SetBool("IsAttack", true);
    a.Run(0.5, 0.01f);
    b.Run(0.5, 0.01f);
    EXPECT_EQ(a.animator->CurrentStateName(), "Attack");
    EXPECT_EQ(b.animator->CurrentStateName(), "Idle");
    EXPECT_NEAR(a.arm->transform().localEulerAngles().x, 90.0f, 2.0f);
    EXPECT_NEAR(b.arm->transform().localEulerAngles().z, 10.0f, 1e-3f);

    // An edit after wake-up plays only once rebuilt, and then no longer with the others.
    b.animator->controller.clips[0].curves[0].keys[1].value = {45, 0, 0};
    // Plays the edited controller without a rebuild: the arm must still reach the old 90 degrees,
    // not 45.
    b.animator->SetBool("IsAttack", true);
    b.Run(0.5, 0.01f);
    EXPECT_NEAR(b.arm->transform().localEulerAngles().x, 90.0f, 2.0f);
    // The animator takes up the edited controller here, so its data must now differ from what a
    // still uses.
    b.animator->Rebuild();
    b.animator->SetBool("IsAttack", true);
    b.Run(0.51, 0.01f);
    EXPECT_NE(a.animator->Program(), b.animator->Program());
    EXPECT_NEAR(b.arm->transform().localEulerAngles().x, 45.0f, 2.0f);
    a.Run(0.5, 0.01f);
    EXPECT_NEAR(a.arm->transform().localEulerAngles().x, 0.0f, 2.0f); // a full pass on: back at the start
}

// A bone cut off and destroyed (a creature falling apart) is no longer posed; the rest plays on.
TEST(AnimatorSharing, ABoneDestroyedUnderAPlayingAnimatorIsLeftAlone)
{
    Character c;
    c.animator->SetBool("IsAttack", true);
    c.Run(0.2, 0.02f);
    // The arm pointer dangles once the frame has ended, so the checks afterwards read only the
    // animator.
    c.engine.scene().Destroy(*c.arm);
    c.engine.RunFrames(2, 0.02f); // freed at the end of the frame
    c.Run(0.5, 0.02f);
    EXPECT_EQ(c.animator->CurrentStateName(), "Attack");
}

TEST(AnimatorEvents, FireOncePerLoopAtTheirClipTimeWhateverTheFrameLength)
{
    // The longest step skips over event times and loop ends: going from 1.2 to 1.8 must raise both
    // the start at 1.25 and the end at 1.75. Steps ending at 0.6, 1.2, 1.8, 2.4 and 3.0 still have
    // to give three of each.
    for (float step : {1.0f / 60.0f, 0.1f, 0.6f}) {
        Character c;
        c.animator->SetBool("IsAttack", true);
        // Far short of the first event at 0.25, so the three seconds that follow cover three full
        // passes.
        c.animator->Advance(1e-4f); // enter Attack
        c.listener->times.clear();
        c.Run(3.0, step);
        EXPECT_EQ(c.listener->calls["StartAttack"], 3) << "step " << step;
        EXPECT_EQ(c.listener->calls["EndAttack"], 3) << "step " << step;
        for (double t : c.listener->times) EXPECT_LT(t, 3.0 + step);
    }
}

TEST(AnimatorEvents, EventAtTimeZeroFiresOnEntryAndAnEventNobodyTakesIsWarnedOnce)
{
    AnimatorController controller = CharacterController();
    // The listener does not know the second name and returns false for it, which leaves that event
    // without a taker.
    controller.clips[0].events = {{0.0f, "StartAttack"}, {0.5f, "Typo"}};
    Character c(std::move(controller));
    ScopedLogCapture log;
    c.animator->SetBool("IsAttack", true);
    c.animator->Advance(0.01f);
    // A second step within the same pass must not raise the time-zero event again.
    c.animator->Advance(0.01f);
    EXPECT_EQ(c.listener->calls["StartAttack"], 1);
    // The clip starts over at 1 s and 2 s, bringing the count to three. The unknown event is
    // passed at 0.5 and 1.5 but may warn only once.
    c.Run(2.0, 0.05f);
    EXPECT_EQ(c.listener->calls["StartAttack"], 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("animation event \"Typo\" has no receiver"));
}

TEST(AnimatorLifecycle, DisabledAnimatorHoldsThePoseAndRestartsFromItsDefaultState)
{
    Character c;
    c.animator->SetBool("IsAttack", true);
    c.engine.RunFrames(10);
    EXPECT_EQ(c.animator->CurrentStateName(), "Attack");
    c.animator->SetEnabled(false);
    const glm::quat held = c.arm->transform().localRotation();
    c.engine.RunFrames(10);
    EXPECT_EQ(c.arm->transform().localRotation(), held);
    c.animator->SetEnabled(true);
    // Checked before any further step: IsAttack is still true, so the next one would lead back to
    // Attack.
    EXPECT_EQ(c.animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(c.animator->GetBool("IsAttack")); // parameters survive
}

TEST(AnimatorLifecycle, ParametersSetBeforeWakeUpCount)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto model = std::make_unique<SceneObject>("Enemy");
    model->CreateChild("Arm");
    // Kept inactive so that adoption does not wake the animator; the parameter below is then set
    // on one that has not started.
    model->SetActive(false);
    auto& animator = model->AddComponent<Animator>();
    animator.controller = CharacterController();
    SceneObject& enemy = engine.scene().Adopt(std::move(model));
    animator.SetBool("IsAttack", true); // before its first activation
    enemy.SetActive(true);
    animator.Advance(0.01f);
    EXPECT_EQ(animator.CurrentStateName(), "Attack");
}

// One fault to put into a valid controller, and the text that the reported problem must contain.
struct BadController {
    const char* name;
    void (*spoil)(AnimatorController&);
    const char* field;
};

class AnimatorValidation : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorValidation, NamesTheField)
{
    AnimatorController controller = CharacterController();
    GetParam().spoil(controller);
    // A substring search, so a case may give just the field path or the reason as well.
    EXPECT_NE(controller.Problem().find(GetParam().field), std::string::npos) << controller.Problem();
}

// Indices follow CharacterController: transition 3 is Spawn to Idle, which has no conditions and
// would fire at once without its exit time. The late event is put at 1.5 in a clip of length 1.
const BadController badControllers[] = {
    {"UnknownClip", [](AnimatorController& c) { c.layers[0].states[1].clip = "Swim"; }, "layers[0].states[1].clip: no clip \"Swim\""},
    {"UnknownParameter", [](AnimatorController& c) { c.layers[0].transitions[0].conditions[0].parameter = "IsAtack"; },
     "layers[0].transitions[0].conditions[0].parameter: no parameter \"IsAtack\""},
    {"UnknownTarget", [](AnimatorController& c) { c.layers[0].transitions[1].to = "Rest"; }, "layers[0].transitions[1].to: no state"},
    {"TransitionThatWouldFireEveryFrame", [](AnimatorController& c) { c.layers[0].transitions[3].hasExitTime = false; },
     "layers[0].transitions[3].conditions: a transition without an exit time needs a condition"},
    {"KeysOutOfOrder", [](AnimatorController& c) { c.clips[0].curves[0].keys[1].time = 0.0f; c.clips[0].curves[0].keys[0].time = 0.2f; },
     "clips[0].curves[0].keys[1].time: keys must be in time order"},
    {"EventPastTheEnd", [](AnimatorController& c) { c.clips[0].events[0].time = 1.5f; }, "clips[0].events[0].time"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorValidation, ::testing::ValuesIn(badControllers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorValidation, ABadControllerIsReportedWithTheObjectPathAndLeavesTheAnimatorInert)
{
    AnimatorController controller = CharacterController();
    controller.layers[0].defaultState = "Nap";
    // Capture has to begin before the character is built, because the controller is checked as the
    // model wakes in the constructor.
    ScopedLogCapture log;
    Character c(std::move(controller));
    EXPECT_TRUE(log.Contains("/Model:Animator: field \"controller.layers[0].defaultState: no state \"Nap\""));
    c.engine.RunFrames(3); // nothing to play, nothing breaks
    EXPECT_EQ(c.listener->calls.size(), 0u);
}

} // namespace
} // namespace Ostrel::Platform
