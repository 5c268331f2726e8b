/*
 * These tests run each kind of tween on a real scene and compare the target with values worked out
 * from elapsed time and easing. Tables of small functions create a tween and read back the
 * property it drives, so one test body serves several kinds of transform tween or punch. The
 * remaining tests cover rotation, paths, setters, delays, loops, unscaled time and refused
 * arguments. Frames are counted in steps of 1/60 s, and expected values are mostly taken from the
 * tween's own elapsed time to avoid depending on rounding in the sum.
 */
#include "platform/tween/TweenFixture.h"

#include "platform/core/Transform.h"

#include <functional>
#include <vector>

namespace Ostrel::Platform {
namespace {

using Testing::ExpectNear;
using Testing::TweenFixture;

// Every transform tween starts from the value it finds, passes the eased value halfway and lands
// exactly on its end.
struct KindCase {
    const char* name;
    // Must create a tween of 0.5 s with the default ease, because the test divides the elapsed
    // time by 0.5 and expects OutQuad.
    std::function<Tween(TweenManager&, Transform&)> make;
    std::function<glm::vec3(const Transform&)> read;
    glm::vec3 start; // as set up by the fixture: position (1, 2, 3), scale 1, no rotation
    glm::vec3 end;
};

class TransformTweenKinds : public TweenFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TransformTweenKinds, PassEasedValueAndLandOnEnd)
{
    const KindCase& c = GetParam();
    Transform& t = NewTransform("Node", {1, 2, 3});
    const Tween tween = c.make(*tweens, t);
    Frames(15);
    // After 15 frames about 0.25 of 0.5 s has passed, and OutQuad gives 1 - 0.5 * 0.5 = 0.75.
    // MoveY from 2 to 8 should then stand near 2 + 6 * 0.75 = 6.5.
    const float eased = EaseValue(Ease::OutQuad, tween.Elapsed() / 0.5f);
    ExpectNear(c.read(t), c.start + (c.end - c.start) * eased, 1e-3f);
    RunFor(0.5f);
    ExpectNear(c.read(t), c.end);
    EXPECT_FALSE(tween.IsActive());
}

const KindCase kindCases[] = {
    {"Move", [](TweenManager& m, Transform& t) { return m.Move(t, {4, 0, -1}, 0.5f); },
     [](const Transform& t) { return t.position(); }, {1, 2, 3}, {4, 0, -1}},
    {"MoveY", [](TweenManager& m, Transform& t) { return m.MoveY(t, 8, 0.5f); },
     [](const Transform& t) { return t.position(); }, {1, 2, 3}, {1, 8, 3}},
    {"LocalMoveX", [](TweenManager& m, Transform& t) { return m.LocalMoveX(t, -3, 0.5f); },
     [](const Transform& t) { return t.localPosition(); }, {1, 2, 3}, {-3, 2, 3}},
    {"ScaleUniform", [](TweenManager& m, Transform& t) { return m.Scale(t, 1.3f, 0.5f); },
     [](const Transform& t) { return t.localScale(); }, {1, 1, 1}, {1.3f, 1.3f, 1.3f}},
    {"ScalePerAxis", [](TweenManager& m, Transform& t) { return m.Scale(t, glm::vec3(2, 0.5f, 3), 0.5f); },
     [](const Transform& t) { return t.localScale(); }, {1, 1, 1}, {2, 0.5f, 3}},
    {"ScaleZ", [](TweenManager& m, Transform& t) { return m.ScaleZ(t, 0, 0.5f); },
     [](const Transform& t) { return t.localScale(); }, {1, 1, 1}, {1, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, TransformTweenKinds, ::testing::ValuesIn(kindCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TweenKinds : public TweenFixture {};

TEST_F(TweenKinds, SingleAxisMoveLeavesTheOtherAxesToOthers)
{
    Transform& t = NewTransform();
    tweens->MoveY(t, 5, 1.0f);
    for (int i = 1; i <= 70; ++i) {
        // Another writer sets x before each frame and passes y through as it finds it. A MoveY
        // that wrote back all three axes from its start would pull x to 0 and fail the check after
        // the frame.
        t.SetPosition({0.1f * static_cast<float>(i), t.position().y, 0});
        Frames(1);
        EXPECT_NEAR(t.position().x, 0.1f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_NEAR(t.position().y, 5.0f, 1e-5f);
}

TEST_F(TweenKinds, WorldMoveOfAChildLandsOnTheWorldPoint)
{
    Transform& parent = NewTransform("Parent", {10, 0, 0});
    SceneObject& child = scene->CreateObject("Child", &parent.sceneObject());
    // The parent stands at x = 10, so the child must end at local (-10, 2, 0) to be at world (0,
    // 2, 0). A tween that treated the target as local would land on (10, 2, 0).
    tweens->Move(child.transform(), {0, 2, 0}, 0.3f);
    RunFor(0.3f);
    ExpectNear(child.transform().position(), {0, 2, 0});
}

TEST_F(TweenKinds, RotateTakesTheShortestWay)
{
    Transform& t = NewTransform();
    t.SetEulerAngles({0, 10, 0});
    tweens->Rotate(t, glm::vec3(0, 350, 0), 1.0f).SetEase(Ease::Linear);
    // 350 degrees is the same rotation as -10, so the short way is 20 degrees long. It starts and
    // ends 10 degrees from no rotation, and this maximum shows which way was taken.
    float widest = 0.0f;
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        widest = std::max(widest, Testing::AngleBetween(t.rotation(), glm::quat(1, 0, 0, 0)));
    }
    // Through 0 degrees, never more than 10 degrees from it; the long way would pass 180.
    EXPECT_LE(widest, 10.01f);
    EXPECT_LT(Testing::AngleBetween(t.rotation(), EulerToQuat({0, -10, 0})), 0.01f);
}

TEST_F(TweenKinds, LocalRotateReachesEulerTarget)
{
    Transform& parent = NewTransform("Parent");
    parent.SetEulerAngles({0, 45, 0});
    Transform& child = scene->CreateObject("Child", &parent.sceneObject()).transform();
    tweens->LocalRotate(child, glm::vec3(-5, 0, 0), 0.1f);
    RunFor(0.1f);
    EXPECT_LT(Testing::AngleBetween(child.localRotation(), EulerToQuat({-5, 0, 0})), 0.01f);
}

// Punches swing away and come back exactly to where they started.
struct PunchCase {
    const char* name;
    std::function<Tween(TweenManager&, Transform&, float elasticity)> make;
    // Scaled so that 1 is the full punch in every case, which lets the same limits serve position,
    // scale and rotation.
    std::function<float(const Transform&)> swing; // signed distance from the start along the punch
};

class PunchKinds : public TweenFixture, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchKinds, SwingsOutAndReturnsExactlyToStart)
{
    Transform& t = NewTransform("Node", {1, 2, 3});
    // A start rotation other than identity shows that the rotation punch is applied on top of what
    // it finds and comes back to it.
    t.SetLocalEulerAngles({0, 30, 0});
    const glm::vec3 position = t.localPosition();
    const glm::quat rotation = t.localRotation();
    const glm::vec3 scale = t.localScale();
    GetParam().make(*tweens, t, 1.0f);
    float most = 0.0f;
    float least = 0.0f;
    // 40 frames are 0.67 s, past the 0.5 s punches, so the checks after the loop see the target at
    // rest.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        most = std::max(most, GetParam().swing(t));
        least = std::min(least, GetParam().swing(t));
    }
    EXPECT_GT(most, 0.8f);   // out to (nearly) the full punch of 1
    EXPECT_LT(least, -0.1f); // with elasticity 1 the swing passes the start
    // Position and scale must match bit for bit, so that repeated punches cannot make an object
    // drift. Rotation is compared as an angle instead.
    EXPECT_EQ(t.localPosition(), position);
    EXPECT_EQ(t.localScale(), scale);
    EXPECT_LT(Testing::AngleBetween(t.localRotation(), rotation), 1e-3f);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_P(PunchKinds, WithoutElasticityNeverPassesTheStart)
{
    Transform& t = NewTransform("Node", {1, 2, 3});
    GetParam().make(*tweens, t, 0.0f);
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // The small margin allows for rounding, above all in the rotation case, where the swing
        // goes through Euler angles.
        EXPECT_GE(GetParam().swing(t), -1e-4f);
    }
}

const PunchCase punchCases[] = {
    {"Position", [](TweenManager& m, Transform& t, float e) { return m.PunchPosition(t, {1, 0, 0}, 0.5f, 4, e); },
     [](const Transform& t) { return t.localPosition().x - 1.0f; }},
    {"Scale", [](TweenManager& m, Transform& t, float e) { return m.PunchScale(t, {0, 1, 0}, 0.5f, 4, e); },
     [](const Transform& t) { return t.localScale().y - 1.0f; }},
    {"Rotation", [](TweenManager& m, Transform& t, float e) { return m.PunchRotation(t, {0, 0, 20}, 0.5f, 4, e); },
     [](const Transform& t) {
         // Roll in units of the 20-degree punch, signed.
         const glm::vec3 e = QuatToEuler(t.localRotation());
         // An angle above 180 is taken as a negative one: 354 becomes -6, which is a swing of -0.3
         // of the punch. Without this a recoil would be read as a huge outward swing.
         const float roll = e.z > 180.0f ? e.z - 360.0f : e.z;
         return roll / 20.0f;
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PunchKinds, ::testing::ValuesIn(punchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenKinds, PunchWithVibratoOneRecoilsOnceAndSettles)
{
    // A short knock as the game uses it: out, a smaller swing back, then rest.
    Transform& t = NewTransform();
    // 0.2 s are 12 frames. The loop runs 13, so the last sample is taken after the punch has
    // ended.
    tweens->PunchRotation(t, {0, 0, 12}, 0.2f, 1, 1.0f);
    std::vector<float> roll;
    for (int i = 0; i < 13; ++i) {
        Frames(1);
        const float z = QuatToEuler(t.localRotation()).z;
        roll.push_back(z > 180.0f ? z - 360.0f : z);
    }
    // The peaks can fall between two frames, so the largest and smallest samples may miss them by
    // up to a degree.
    EXPECT_NEAR(*std::max_element(roll.begin(), roll.end()), 12.0f, 1.0f);
    EXPECT_NEAR(*std::min_element(roll.begin(), roll.end()), -6.0f, 1.0f);
    EXPECT_NEAR(roll.back(), 0.0f, 1e-3f);
}

TEST_F(TweenKinds, DelayHoldsTheTargetAndReadsTheStartWhenItEnds)
{
    Transform& t = NewTransform();
    const Tween tween = tweens->MoveX(t, 10, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    t.SetPosition({4, 0, 0}); // moved by someone else during the delay
    // 15 + 14 = 29 frames are 0.48 s, just short of the 0.5 s delay, so the position set from
    // outside must still be untouched.
    Frames(14);
    EXPECT_EQ(t.position().x, 4.0f);
    // Now 60 frames, or 1 s, have passed. The elapsed time includes the delay, so 0.5 is taken
    // off: 4 + 6 * 0.5 = 7. A start read at creation would give 5.
    Frames(31);
    // Half a second into the tween: halfway from where it found the target.
    EXPECT_NEAR(t.position().x, 4.0f + 6.0f * (tween.Elapsed() - 0.5f), 1e-3f);
    RunFor(0.5f);
    EXPECT_EQ(t.position().x, 10.0f);
}

TEST_F(TweenKinds, ValueFloatAndColourTweensDriveTheirSetters)
{
    std::vector<float> progress;
    tweens->Value(0, 1, 0.2f, [&](float v) { progress.push_back(v); });
    float fog = 40.0f;
    tweens->FloatTo([&] { return fog; }, [&](float v) { fog = v; }, 80.0f, 0.2f);
    Color colour(0.2f, 0.4f, 0.6f, 1.0f);
    tweens->ColorTo([&] { return colour; }, [&](Color c) { colour = c; }, Color(0.2f, 0.4f, 0.6f, 0.0f), 0.2f);
    fog = 60.0f; // changed before the first frame: the start is read when the tween starts
    Frames(1);
    // One frame is 1/12 of 0.2 s, where OutQuad gives about 0.16. From 60 to 80 that is about
    // 63.2; a start of 40 read at creation would give about 46.4 and fail.
    EXPECT_GT(fog, 60.0f);
    EXPECT_LT(fog, 65.0f);
    RunFor(0.2f);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Exact equality, because the last call of the setter must pass the end value itself and not a
    // rounded sum.
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(fog, 80.0f);
    EXPECT_EQ(colour, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST_F(TweenKinds, LinearPathWalksItsSegmentsAtConstantSpeed)
{
    Transform& t = NewTransform();
    // The path begins at the node's own position, so its two segments are 2 units each. Over 1 s
    // that is 4 units per second: x = 1 after 0.25 s, and y = 1 after 0.75 s, when 3 units have
    // been walked.
    const Tween path = tweens->Path(t, {{2, 0, 0}, {2, 2, 0}}, 1.0f).SetEase(Ease::Linear);
    Frames(15);
    ExpectNear(t.position(), {4.0f * path.Elapsed(), 0, 0}, 1e-3f);
    Frames(30);
    ExpectNear(t.position(), {2, 4.0f * path.Elapsed() - 2.0f, 0}, 1e-3f);
    RunFor(0.25f);
    ExpectNear(t.position(), {2, 2, 0});
}

TEST_F(TweenKinds, CurvedPathPassesThroughEveryWaypoint)
{
    Transform& t = NewTransform();
    const std::vector<glm::vec3> waypoints{{3, 0, 0}, {3, 0, 3}, {0, 1, 3}};
    tweens->Path(t, waypoints, 2.0f, PathType::CatmullRom, 20).SetEase(Ease::Linear);
    // Starts above any distance on this path, so the first frame replaces it.
    std::vector<float> closest(waypoints.size(), 1e9f);
    // 130 frames are 2.17 s, enough for the 2 s path to finish before the end point is checked.
    for (int i = 0; i < 130; ++i) {
        Frames(1);
        for (std::size_t w = 0; w < waypoints.size(); ++w)
            closest[w] = std::min(closest[w], glm::distance(t.position(), waypoints[w]));
    }
    for (float d : closest) EXPECT_LT(d, 0.15f); // within a frame's travel
    ExpectNear(t.position(), waypoints.back());
}

TEST_F(TweenKinds, LoopsRestartOrYoyoAndCountSteps)
{
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    int steps = 0;
    int completes = 0;
    tweens->MoveX(a, 1, 0.2f).SetLoops(3, LoopType::Restart).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        ++completes;
    });
    tweens->MoveX(b, 1, 0.2f).SetLoops(2, LoopType::Yoyo);
    Frames(16); // 0.27 s: second loop of A restarted from 0; B on its way back
    // A is a third of the way through its second play, about 0.56 with OutQuad. Without the
    // restart it would be resting at 1.
    EXPECT_LT(a.position().x, 0.7f);
    EXPECT_GT(b.position().x, 0.3f);
    EXPECT_EQ(steps, 1);
    RunFor(0.6f);
    EXPECT_EQ(a.position().x, 1.0f);
    EXPECT_EQ(b.position().x, 0.0f); // a yoyo of two plays ends where it began
    // Each play counts as a step, the last one included, while OnComplete runs once for the whole
    // tween.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenKinds, EndlessYoyoKeepsPulsing)
{
    Transform& t = NewTransform();
    const Tween pulse = tweens->Scale(t, 1.2f, 0.25f).SetLoops(-1, LoopType::Yoyo);
    float low = 10.0f;
    float high = 0.0f;
    // 600 frames are 10 s, or 40 plays of 0.25 s. Error that built up from play to play would show
    // in the lowest or highest scale.
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        low = std::min(low, t.localScale().x);
        high = std::max(high, t.localScale().x);
    }
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_NEAR(low, 1.0f, 0.01f);
    EXPECT_NEAR(high, 1.2f, 0.01f);
    pulse.Kill(true); // an endless tween completes the play it is in
    EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenKinds, UnscaledTweensRunWhileTheGameIsPaused)
{
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    tweens->MoveX(a, 1, 0.2f);
    tweens->MoveX(b, 1, 0.2f).SetUnscaledTime();
    // Paused before the first frame, so the scaled tween gets no time at all and A must be exactly
    // at 0.
    engine.SetPaused(true);
    RunFor(0.2f);
    EXPECT_EQ(a.position().x, 0.0f);
    EXPECT_EQ(b.position().x, 1.0f);
}

TEST_F(TweenKinds, ZeroDurationSetsTheValueOnTheNextPass)
{
    Transform& t = NewTransform();
    // Starting from 0 makes the jump to 1 visible, since a new node already has scale 1.
    t.SetLocalScale(glm::vec3(0.0f));
    int completes = 0;
    tweens->Scale(t, 1.0f, 0.0f).OnComplete([&] { ++completes; });
    Frames(1);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenKinds, BadDurationsAndLoopCountsAreRefused)
{
    Transform& t = NewTransform();
    // The error comes from the call itself, not from a later frame. In the two chained cases Move
    // has already succeeded when SetLoops or SetDelay throws. A count of 0 is refused, while -1
    // means endless.
    EXPECT_THROW(tweens->Move(t, {1, 0, 0}, -1.0f), ArgumentError);
    EXPECT_THROW(tweens->Move(t, {1, 0, 0}, 1.0f).SetLoops(0), ArgumentError);
    EXPECT_THROW(tweens->Move(t, {1, 0, 0}, 1.0f).SetDelay(-0.5f), ArgumentError);
    EXPECT_THROW(tweens->Value(0, 1, 1.0f, nullptr), ArgumentError);
}

} // namespace
} // namespace Ostrel::Platform
