/*
 * Runs an engine without a window and checks what one frame does: how many fixed steps it takes,
 * when routines wake or end, when deferred work runs and when a requested scene takes over. Small
 * components count, record or throw from their callbacks, and the tests compare those records
 * after a known number of frames with chosen lengths. The engine is created anew for each run, so
 * the time left over from one frame carries into the next but not into another run.
 */
#include "platform/loop/Engine.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/core/TestComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Ostrel::Platform {
namespace {

class StepCounter : public Component {
    OSTREL_TYPE(StepCounter)

public:
    template <class V>
    void Fields(V&)
    {}
    int fixedSteps = 0;
    float fixedDeltaSeen = 0.0f;
    void FixedUpdate() override
    {
        ++fixedSteps;
        // Read inside a fixed step, deltaTime must be the fixed 0.02 seconds whatever the length
        // of the frame around it.
        fixedDeltaSeen = Time::deltaTime();
    }
};

// The two lists run in parallel: entry i of stepsPerFrame is the number of steps expected in the
// frame lasting frameTimes[i], so they need the same length.
struct FixedStepCase {
    const char* name;
    std::vector<float> frameTimes;
    std::vector<int> stepsPerFrame;
};

class FixedSteps : public ::testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedSteps, AccumulatorGivesStepsPerFrame)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& counter = engine.scene().CreateObject("Counter").AddComponent<StepCounter>();
    std::vector<int> steps;
    for (float dt : GetParam().frameTimes) {
        const int before = counter.fixedSteps;
        engine.RunFrame(dt);
        steps.push_back(counter.fixedSteps - before);
    }
    EXPECT_EQ(steps, GetParam().stepsPerFrame);
    // Cases that take no step have no delta to compare, and the field would still hold its initial
    // zero.
    if (counter.fixedSteps > 0) {
        EXPECT_FLOAT_EQ(counter.fixedDeltaSeen, 0.02f);
    }
}

// Each frame adds its time to what was left over, and every full 0.02 seconds becomes a step. With
// frames of 0.05, the first gives 2 steps and leaves 0.01; the second starts from 0.06 and gives
// 3. A stall of 2 seconds is worth 100 steps but stops at the cap, and the single step in the next
// frame shows that the backlog was dropped.
const FixedStepCase fixedStepCases[] = {
    {"SixtyHertzFramesTakeFiveStepsInSix", {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f}, {0, 1, 1, 1, 1}},
    {"FiftyHertzIsOneStepEach", {0.02f, 0.02f, 0.02f}, {1, 1, 1}},
    {"SlowFrameCatchesUp", {0.05f, 0.05f}, {2, 3}},
    {"LongStallIsCappedAndForgotten", {2.0f, 0.02f}, {Engine::MaxFixedStepsPerFrame, 1}},
    {"ZeroFrameTimeTakesNoStep", {0.0f, 0.0f}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Engine, FixedSteps, ::testing::ValuesIn(fixedStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePause, PausedEngineStopsGameTimeButCountsFrames)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& counter = engine.scene().CreateObject("Counter").AddComponent<StepCounter>();
    engine.SetPaused(true);
    engine.RunFrames(10, 0.02f);
    EXPECT_EQ(counter.fixedSteps, 0);
    // Time is read through static functions, so the exact 0 and 10 also rely on no counts being
    // left over from an engine that ran earlier in the same process.
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 10);
    // Ten frames of 0.02 add up to 0.2 seconds; the lower limit leaves room for float rounding.
    EXPECT_GT(Time::unscaledTime(), 0.19f);
}

// Waits, records the time it woke, waits again.
class Blinker : public Component {
    OSTREL_TYPE(Blinker)

public:
    template <class V>
    void Fields(V&)
    {}
    std::vector<float> wakes;
    RoutineHandle handle;
    void Start() override { handle = StartRoutine(*this, Blink()); }
    Routine Blink()
    {
        // The loop has no end of its own. The routine lasts until it is stopped by its handle or
        // its owner is deactivated or destroyed.
        for (;;) {
            co_await WaitForSeconds(0.5f);
            wakes.push_back(Time::time());
        }
    }
};

TEST(Routines, WakeAfterTheirWaitAndStopWithTheirOwner)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    SceneObject& object = engine.scene().CreateObject("Blinker");
    auto& blinker = object.AddComponent<Blinker>();
    // The first wait starts during frame 1, at time 1/60, so the wakes fall on frames 31 and 61.
    // One frame fewer and the second wake would be missing.
    engine.RunFrames(61, 1.0f / 60.0f); // a little over one second
    ASSERT_EQ(blinker.wakes.size(), 2u);
    EXPECT_NEAR(blinker.wakes[0], 0.5f + 1 / 60.f, 1e-4f);
    EXPECT_NEAR(blinker.wakes[1], 1.0f + 1 / 60.f, 1e-4f);

    // Deactivating the owner removes the routine from the scheduler, as the count of 0 shows; it
    // is not merely paused.
    object.SetActive(false);
    engine.RunFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(blinker.wakes.size(), 2u);
    EXPECT_EQ(engine.scene().Module<RoutineScheduler>().Count(), 0u);
}

TEST(Routines, StopByHandleAndDestroyEndIt)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& first = engine.scene().CreateObject("First").AddComponent<Blinker>();
    SceneObject& secondObject = engine.scene().CreateObject("Second");
    auto& second = secondObject.AddComponent<Blinker>();
    // Start has to run before the handles are set, so this frame must come before either of them
    // is used.
    engine.RunFrame(1.0f / 60.0f);
    // Copied now because the component that holds it is about to be destroyed, and the scheduler
    // is asked about the handle afterwards.
    const RoutineHandle secondHandle = second.handle;
    StopRoutine(first, first.handle);
    engine.scene().Destroy(secondObject);
    // Together with the first frame this makes 61, long enough for a routine that was still
    // running to have woken and recorded it.
    engine.RunFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(first.wakes.empty());
    EXPECT_FALSE(engine.scene().Module<RoutineScheduler>().IsRunning(secondHandle));
    EXPECT_EQ(engine.scene().Module<RoutineScheduler>().Count(), 0u);
}

class FailingRoutine : public Component {
    OSTREL_TYPE(FailingRoutine)

public:
    template <class V>
    void Fields(V&)
    {}
    int steps = 0;
    void Start() override { StartRoutine(*this, Fail()); }
    Routine Fail()
    {
        // Counts once before the suspension and once after it. A final value of 2 proves that the
        // routine was resumed once, and that the remaining frames did not resume it again after
        // the exception.
        ++steps;
        co_await NextFrame{};
        ++steps;
        throw ArgumentError("boom");
    }
};

TEST(Routines, AThrowingRoutineIsLoggedAndDropped)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& failing = engine.scene().CreateObject("Failing").AddComponent<FailingRoutine>();
    // Capturing starts before the frames run, as the failure happens inside them. The expected
    // message names the object's path, the component type and the exception text.
    ScopedLogCapture log;
    engine.RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(failing.steps, 2);
    EXPECT_TRUE(log.Contains("routine failed on /Failing:FailingRoutine: boom")) << log.Text();
    EXPECT_EQ(engine.scene().Module<RoutineScheduler>().Count(), 0u);
}

TEST(DeferredWork, RunsAtEndOfFrameInPostingOrderAndSurvivesFailures)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    std::vector<int> ran;
    engine.deferred().Post([&] { ran.push_back(1); });
    engine.deferred().Post([] { throw ArgumentError("bad item"); });
    engine.deferred().Post([&] {
        ran.push_back(2);
        // Posted while the queue is being worked through, so it has to join the end of the same
        // frame's work and not wait for the next frame.
        engine.deferred().Post([&] { ran.push_back(3); });
    });
    EXPECT_TRUE(ran.empty());
    ScopedLogCapture log;
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The throwing item costs one error entry, and the items behind it still run.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Moves in a pattern that depends on everything before it, so any divergence shows.
class Wanderer : public Component {
    OSTREL_TYPE(Wanderer)

public:
    template <class V>
    void Fields(V&)
    {}
    std::uint32_t state = 12345;
    void FixedUpdate() override
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence of states is the
        // same on every run.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2 to the power of 24 give a fraction from 0 to just under
        // 1, which becomes a turn from -45 to just under 45 degrees. For example, 8388608 gives
        // 0.5 and so a turn of 0. A float holds 24-bit integers exactly, so the conversion loses
        // nothing.
        const float turn = static_cast<float>(state >> 8) / 16777216.0f * 90.0f - 45.0f;
        transform().Rotate({0, turn, 0});
        // Moves along the heading that was just turned to, so one differing turn would shift all
        // later positions.
        transform().Translate(transform().forward() * Time::deltaTime());
    }
    void Update() override
    {
        // Depends on the frame counter, so two runs agree only if their counts begin alike.
        if (Time::frameCount() % 7 == 0) transform().SetLocalScale(transform().localScale() * 1.01f);
    }
};

std::vector<float> RunWanderers(int frames)
{
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    std::vector<Transform*> transforms;
    for (int i = 0; i < 20; ++i) {
        auto& w = engine.scene().CreateObject("W").AddComponent<Wanderer>();
        // Gives each of the 20 objects its own starting state, 12345 to 12364, so they take
        // different paths.
        w.state += static_cast<std::uint32_t>(i);
        transforms.push_back(&w.transform());
    }
    engine.RunFrames(frames);
    std::vector<float> state;
    for (Transform* t : transforms) {
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        // Eight floats per object. One scale component is enough because the scaling is uniform.
        // The values are copied out before the engine, and the transforms with it, goes away.
        state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, t->localScale().x});
    }
    return state;
}

TEST(HeadlessDriver, TwoRunsWithTheSameInputsAreBitIdentical)
{
    const std::vector<float> first = RunWanderers(600);
    const std::vector<float> second = RunWanderers(600);
    // Must stop the test on a mismatch, since the comparison below reads first.size() floats from
    // both buffers.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as different,
    // and no tolerance hides a drift.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

} // namespace
} // namespace Ostrel::Platform

namespace Ostrel::Platform {
namespace {

TEST(SceneChange, LoadSceneReplacesTheSceneAtTheEndOfTheFrame)
{
    // Declared before the engine and so destroyed after it, because components may still write to
    // the journal while the engine is torn down.
    std::vector<std::string> journal;
    Engine engine;
    engine.SetSceneFactory([&journal](Engine&, int index) {
        auto scene = std::make_unique<Scene>(ProjectSettings{}, "scene " + std::to_string(index));
        auto root = std::make_unique<SceneObject>("Root" + std::to_string(index));
        root->AddComponent<Testing::JournalComponent>().journal = &journal;
        scene->Adopt(std::move(root));
        return scene;
    });
    engine.LoadScene(0);
    // Brings in the first scene without running a frame. The frame after it takes Root0 through
    // its start-up calls, and clearing the journal leaves just the entries of the change itself.
    engine.ApplyPendingSceneLoad();
    engine.RunFrame(1.0f / 60.0f);
    journal.clear();

    engine.LoadScene(1);
    EXPECT_EQ(engine.scene().name(), "scene 0"); // still the old one until the frame ends
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scene().name(), "scene 1");
    // The factory uses the index only in the names, so this value has to come from the load
    // request.
    EXPECT_EQ(engine.scene().buildIndex(), 1);
    // The old scene gets its last Update and is torn down before the new root wakes. There is no
    // Root1.Update, as the new scene's first update belongs to the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"Root0.Update", "Root0.OnDisable", "Root0.OnDestroy", "Root1.Awake",
                                                 "Root1.OnEnable"}));
}

} // namespace
} // namespace Ostrel::Platform
