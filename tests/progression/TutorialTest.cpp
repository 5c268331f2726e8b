/*
 * Sends step values through TutorChangeStateSignal and checks the arrow shown, the record in
 * memory and in the store, and the analytics. StartAt brings a scene to the wanted tutorial state,
 * going through a save and a second start where needed, and the table cases dispatch their signals
 * from there. The arrow cases then check the timing of the bob, that the tweens end with the
 * tutorial, and what the state dump lists.
 */
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "data/signals/TutorChangeStateSignal.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SavedRecord.h"
#include "platform/tween/TweenManager.h"
#include "progression/RunTestScene.h"
#include "progression/TutorSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The tutorial on the run fixture: the real TutorSystem with three arrows, driven by the step
// values the resource, tower and fence systems dispatch (1 mined out, 2 tower, 3 fence).
namespace Ostrel::Testing {
namespace {

const char* const SystemPath = "/States/Game/ProgressionSystems/TutorSystem";

std::string ArrowPath(int i) { return "/Level/Tutorial Arrows/Arrow " + std::to_string(i); }

// Gives -1 when no arrow is shown, the same value the table uses for it. 99 is no arrow's index,
// so two arrows at once fail the comparison.
int ShownArrow(RunTestScene& s)
{
    int shown = -1;
    for (int i = 0; i < 3; ++i)
        if (s.Object(ArrowPath(i)).activeSelf()) shown = shown == -1 ? i : 99; // two shown is a fault of its own
    return shown;
}

// Counts the events logged by this scene only, so a case with a second start does not see those of
// the first.
int CountProgress(RunTestScene& s, Platform::ProgressKind kind)
{
    const auto& events = s.analytics().Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Platform::AnalyticsEvent& e) {
        return e.type == Platform::AnalyticsEvent::Type::Progress && e.progress == kind;
    }));
}

// Without a record this is a null value, which the is_object check in the table test turns into a
// clear failure.
nlohmann::ordered_json Stored(RunTestScene& s)
{
    const auto text = s.store().GetString(std::string(PlayerDataInstaller::saveKey));
    return text ? SavedRecord::StoredJson(*text) : nlohmann::ordered_json();
}

// A first start, then (when the case starts elsewhere) a second start of a record saved with
// the given tutorial state, as a returning player would have it.
struct Started {
    // Comes before the scene so that it is destroyed after it; the scene is given its address.
    Platform::MemoryKeyValueStore store;
    std::unique_ptr<RunTestScene> scene;
};

void StartAt(Started& started, bool tutor, int step)
{
    started.scene = std::make_unique<RunTestScene>(RunTestScene::Options{false, &started.store});
    started.scene->Frames(1);
    // A first start already has the tutorial running at step 0, so there is nothing to save and
    // reload.
    if (tutor && step == 0) return;
    started.scene->Player().tutor = tutor;
    started.scene->Player().tutorState = step;
    Bootstrap::SaveGame();
    // The old scene has to go first. Without this, make_unique would start the new scene while the
    // old one was still alive, and the old one would be torn down after the new one's start-up.
    started.scene.reset();
    started.scene = std::make_unique<RunTestScene>(RunTestScene::Options{false, &started.store});
    started.scene->Frames(1);
}

struct TutorCase {
    const char* name;
    bool tutor;
    int startStep;
    std::vector<int> signals;
    bool tutorAfter;
    int stepAfter;
    int arrowAfter; // -1: none shown
    int completed;  // tutorial-completed events
};

// A signal moves the tutorial to its own value if that lies ahead, and is ignored otherwise: at
// step 1 another 1 changes nothing, while 2 at step 0 skips a step. The value 3 ends the tutorial
// but leaves the step where it was, so {3} from step 0 ends with step 0 and {1, 2, 3} with step 2.
// Once it has ended, further signals change nothing, and a record saved as finished sends no
// completed event.
const TutorCase TutorCases[] = {
    {"MinedOutNodePointsAtTheTowerSite", true, 0, {1}, true, 1, 1, 0},
    {"TowerAtStepZeroSkipsToTheFence", true, 0, {2}, true, 2, 2, 0},
    {"SecondMinedOutNodeIsIgnored", true, 1, {1}, true, 1, 1, 0},
    {"FenceAtStepZeroEndsTheTutorialAtOnce", true, 0, {3}, false, 0, -1, 1},
    {"WholeTutorialInOrder", true, 0, {1, 2, 3}, false, 2, -1, 1},
    {"RepeatsAfterTheEndChangeNothing", true, 0, {1, 2, 3, 3, 2}, false, 2, -1, 1},
    {"FinishedTutorialNeverReacts", false, 0, {1, 2, 3}, false, 0, -1, 0},
    {"ResumedAtTheFenceStep", true, 2, {1, 3}, false, 2, -1, 1},
};

class TutorSteps : public ::testing::TestWithParam<TutorCase> {};

TEST_P(TutorSteps, MovesTheArrowAndEndsOnlyPastTheLastStep)
{
    const TutorCase& c = GetParam();
    Started started;
    StartAt(started, c.tutor, c.startStep);
    RunTestScene& s = *started.scene;
    EXPECT_EQ(ShownArrow(s), c.tutor ? c.startStep : -1) << "at start-up";
    // Start-up reports the step it begins with, also when it resumes at a later one; a finished
    // tutorial reports none.
    EXPECT_EQ(CountProgress(s, Platform::ProgressKind::TutorialStepStarted), c.tutor ? 1 : 0);

    auto signal = SignalRegistry::Get<TutorChangeStateSignal>();
    for (int value : c.signals) {
        signal->Dispatch(value);
        s.Frames(1);
    }
    EXPECT_EQ(s.Player().tutor, c.tutorAfter);
    EXPECT_EQ(s.Player().tutorState, c.stepAfter);
    EXPECT_EQ(ShownArrow(s), c.arrowAfter);
    // Sent once, when the tutorial ends, and not for each step passed: moving from step 0 to 2
    // expects 0 events, the whole run expects 1.
    EXPECT_EQ(CountProgress(s, Platform::ProgressKind::TutorialStepCompleted), c.completed);
    // Whatever the clock reads from the store is what the tutorial left.
    const auto saved = Stored(s);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["tutor"].get<bool>(), c.tutorAfter);
    EXPECT_EQ(saved["tutorState"].get<int>(), c.stepAfter);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorSteps, ::testing::ValuesIn(TutorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorArrow, BobsOneUnitDownAndBackEverySecondUntilTheTutorialEnds)
{
    RunTestScene s;
    s.Frames(1);
    Platform::Transform& arrow = s.Object(ArrowPath(0)).transform();
    auto& tutor = s.Get<TutorSystem>(SystemPath);
    ASSERT_EQ(tutor.startPos.size(), 3u);
    // Copied before the bob has moved the arrow far, and taken from the system's own start
    // position because the arrow itself is already in motion.
    const glm::vec3 top = tutor.startPos[0];
    EXPECT_FLOAT_EQ(tutor.endPos[0].y, top.y - 1.0f);

    // The bob starts with the first frame of play: half a second on, the arrow is at the bottom.
    s.Frames(29);
    // One frame at the start and 29 here make 30, half a second at 60 frames a second. The next 30
    // complete the second and bring the arrow back up.
    EXPECT_NEAR(arrow.position().y, top.y - 1.0f, 0.01f) << "at the bottom of the bob";
    EXPECT_NEAR(arrow.localScale().z, 1.3f, 0.01f);
    s.Frames(30);
    EXPECT_NEAR(arrow.position().y, top.y, 0.01f) << "back at the top";
    EXPECT_NEAR(arrow.localScale().z, 1.0f, 0.01f);
    // Now 1 + 4.25 = 5.25 s have passed: five full bobs and a quarter of the sixth, so the arrow
    // has to be between top and bottom. A bob that stopped after one round would be at the top.
    s.Seconds(4.25f);
    EXPECT_LT(arrow.position().y, top.y - 0.1f) << "still bobbing, on its way down the sixth time";
    EXPECT_GT(arrow.position().y, top.y - 0.9f);

    auto& tweens = s.scene().Module<Platform::TweenManager>();
    SignalRegistry::Get<TutorChangeStateSignal>()->Dispatch(3);
    s.Frames(2);
    // All three are checked, because a tween left on a hidden arrow would go unnoticed on screen.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tweens.IsTweening(s.Object(ArrowPath(i)).transform())) << ArrowPath(i);
    EXPECT_FALSE(s.Object(ArrowPath(0)).activeSelf());
}

TEST(TutorArrow, TheDumpListsTheArrowShownAtItsRestingSpotAndThePortal)
{
    RunTestScene s;
    s.Frames(20); // mid-bob
    // Starts from an empty list, so what the loop finds was added by the scene's own systems.
    const auto dump = s.stateDump().Build({{"objects", nlohmann::ordered_json::array()}});
    const nlohmann::ordered_json* arrow = nullptr;
    const nlohmann::ordered_json* portal = nullptr;
    for (const auto& object : dump["objects"]) {
        if (object.value("kind", "") == "tutorArrow") arrow = &object;
        if (object.value("kind", "") == "portal") portal = &object;
    }
    ASSERT_NE(arrow, nullptr) << dump.dump();
    EXPECT_EQ((*arrow)["step"], 0);
    // After 20 frames the arrow is well below its top, so 5 can only be the resting height and not
    // the current one.
    EXPECT_FLOAT_EQ((*arrow)["position"][1].get<float>(), 5.0f);
    ASSERT_NE(portal, nullptr) << dump.dump();
    EXPECT_FLOAT_EQ((*portal)["position"][2].get<float>(), 12.0f);

    SignalRegistry::Get<TutorChangeStateSignal>()->Dispatch(3);
    s.Frames(1);
    const auto after = s.stateDump().Build({{"objects", nlohmann::ordered_json::array()}});
    for (const auto& object : after["objects"]) EXPECT_NE(object.value("kind", ""), "tutorArrow");
}

} // namespace
} // namespace Ostrel::Testing
