/*
 * These tests put tweens through the events that can upset an update pass: destroyed targets,
 * callbacks that kill, create, restart or throw, handles that outlive their tween, and end values
 * that change in flight. Most count callbacks and compare final positions, so a callback that runs
 * twice or a tween that moves after its death shows up. Callbacks that need their own tween hold
 * it through a shared pointer that is filled once the call chain returns.
 */
#include "platform/tween/TweenFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <functional>
#include <stdexcept>

namespace Ostrel::Platform {
namespace {

using Testing::ExpectNear;
using Testing::TweenFixture;

// Where an OutQuad tween from 0 to 1 of this duration stands after one frame.
float AfterOneFrame(float duration) { return EaseValue(Ease::OutQuad, Testing::FrameTime / duration); }

class TweenSafety : public TweenFixture {};

TEST_F(TweenSafety, TweenOfADestroyedObjectDiesSilently)
{
    Transform& t = NewTransform();
    SceneObject& object = t.sceneObject();
    int updates = 0;
    int completes = 0;
    const Tween move = tweens->Move(t, {5, 0, 0}, 0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    float fade = 1.0f;
    // A value tween drives just a setter, so SetTarget is what ties its life to the object.
    const Tween linked = tweens->Value(1, 0, 0.5f, [&](float v) { fade = v; }).SetTarget(object);
    Frames(5);
    scene->Destroy(object);
    Frames(1); // the object is freed at the end of this frame
    // Sampled after the frame that frees the object, so any later change means a dead tween was
    // still updated.
    const int updatesBefore = updates;
    const float fadeBefore = fade;
    RunFor(0.5f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(fade, fadeBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenSafety, SequenceGoesOnWhenOneChildsTargetIsDestroyed)
{
    Transform& doomed = NewTransform("Doomed");
    Transform& kept = NewTransform("Kept");
    int completes = 0;
    tweens->CreateSequence()
        .Append(tweens->MoveX(doomed, 1, 0.2f))
        .Join(tweens->MoveX(kept, 1, 0.4f))
        .OnComplete([&] { ++completes; });
    // 3 frames are 0.05 s, so both children are under way when the first loses its target. The
    // joined one must still play its full 0.4 s.
    Frames(3);
    scene->Destroy(doomed.sceneObject());
    RunFor(0.4f);
    EXPECT_EQ(kept.position().x, 1.0f);
    EXPECT_EQ(completes, 1);
}

// Callbacks that kill or create tweens, the running one included.
struct ReentryCase {
    const char* name;
    // Builds the tweens on a and b; both positions are checked once everything is over.
    std::function<void(TweenManager&, Transform& a, Transform& b, int& completes)> build;
    // Both tweens may add to the same counter, so this is the total of OnComplete calls over a and
    // b.
    int expectedCompletes;
    glm::vec3 aEnd;
    glm::vec3 bEnd;
};

class CallbacksThatKill : public TweenFixture, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(CallbacksThatKill, LeaveEveryTweenInAKnownState)
{
    const ReentryCase& c = GetParam();
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    int completes = 0;
    c.build(*tweens, a, b, completes);
    // Longer than any case needs: the longest single tween is 0.5 s, and the chained pair takes
    // 0.4 s.
    RunFor(1.0f);
    EXPECT_EQ(completes, c.expectedCompletes);
    ExpectNear(a.position(), c.aEnd);
    ExpectNear(b.position(), c.bEnd);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

const ReentryCase reentryCases[] = {
    {"UpdateKillsItself",
     [](TweenManager& m, Transform& a, Transform&, int& n) {
         // The callback runs after this builder has returned, so it captures the shared pointer by
         // value; a reference to a local handle would dangle. The pointer is filled before the
         // first frame calls back.
         auto self = std::make_shared<Tween>();
         *self = m.MoveX(a, 1, 0.5f).OnUpdate([self] { self->Kill(); }).OnComplete([&n] { ++n; });
     },
     0, {AfterOneFrame(0.5f), 0, 0}, {0, 0, 0}},
    {"UpdateCompletesItself",
     [](TweenManager& m, Transform& a, Transform&, int& n) {
         // Completing from inside the update must jump to 1 and run OnComplete once. The pass that
         // is still under way must not finish the tween a second time.
         auto self = std::make_shared<Tween>();
         *self = m.MoveX(a, 1, 0.5f).OnUpdate([self] { self->Kill(true); }).OnComplete([&n] { ++n; });
     },
     1, {1, 0, 0}, {0, 0, 0}},
    {"CompleteKillsItselfAgain",
     [](TweenManager& m, Transform& a, Transform&, int& n) {
         auto self = std::make_shared<Tween>();
         *self = m.MoveX(a, 1, 0.2f).OnComplete([self, &n] {
             ++n;
             // The tween is already completing here, so this call must not run OnComplete again; n
             // would pass 1 if it did.
             self->Kill(true);
         });
     },
     1, {1, 0, 0}, {0, 0, 0}},
    {"UpdateKillsALaterTween",
     [](TweenManager& m, Transform& a, Transform& b, int& n) {
         // The tween on a is created first and updated first. Its update kills the one on b before
         // that has moved, so b stays at 0 and its OnComplete does not run.
         m.MoveX(a, 1, 0.2f).OnUpdate([&m, &b] { m.KillTweensOf(b); }).OnComplete([&n] { ++n; });
         m.MoveX(b, 1, 0.2f).OnComplete([&n] { ++n; });
     },
     1, {1, 0, 0}, {0, 0, 0}},
    {"UpdateKillsAll",
     [](TweenManager& m, Transform& a, Transform& b, int& n) {
         // Here b comes first and has moved one frame when a's update kills everything. Both stop
         // at OutQuad of 1/12, about 0.16. Swapping these two lines would leave b at 0.
         m.MoveX(b, 1, 0.2f).OnComplete([&n] { ++n; });
         m.MoveX(a, 1, 0.2f).OnUpdate([&m] { m.KillAll(); }).OnComplete([&n] { ++n; });
     },
     0, {AfterOneFrame(0.2f), 0, 0}, {AfterOneFrame(0.2f), 0, 0}},
    {"CompleteStartsTheNextTweenOnTheSameObject",
     [](TweenManager& m, Transform& a, Transform&, int& n) {
         m.Scale(a, 1.2f, 0.2f).OnComplete([&m, &a, &n] {
             ++n;
             // Must come before the new move is created, or it would kill that as well. The scale
             // that is just completing is also a tween of a, and killing it here must not count it
             // again.
             m.KillTweensOf(a);
             m.MoveX(a, 2, 0.2f).OnComplete([&n] { ++n; });
         });
     },
     2, {2, 0, 0}, {0, 0, 0}},
    {"KillAllCompletingWhileOnCompleteKillsOthers",
     [](TweenManager& m, Transform& a, Transform& b, int& n) {
         // KillAll completes a first, and this callback kills b before its turn. b must then be
         // skipped, so it stays at 0 and n stays 1.
         m.MoveX(a, 1, 0.5f).OnComplete([&m, &b, &n] {
             ++n;
             m.KillTweensOf(b);
         });
         m.MoveX(b, 1, 0.5f).OnComplete([&n] { ++n; });
         m.KillAll(true);
     },
     1, {1, 0, 0}, {0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CallbacksThatKill, ::testing::ValuesIn(reentryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenSafety, TweensMadeDuringThePassStartOnTheNextFrame)
{
    Transform& t = NewTransform();
    Tween next;
    // A tween of zero duration completes in the first pass, so the new one is created while the
    // manager is still going through its tweens. It must get no time from that pass.
    tweens->Scale(t, 2.0f, 0.0f).OnComplete([&] { next = tweens->MoveX(t, 1, 1.0f); });
    Frames(1);
    ASSERT_TRUE(next.IsActive());
    EXPECT_EQ(next.Elapsed(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(next.Elapsed(), Testing::FrameTime);
}

TEST_F(TweenSafety, OnCompleteCanRestartItsOwnTween)
{
    Transform& t = NewTransform();
    int completes = 0;
    auto self = std::make_shared<Tween>();
    *self = tweens->MoveX(t, 1, 0.1f).OnComplete([self, &completes] {
        // Restarts after the first and second plays and lets the third finish. Three plays of 0.1
        // s fit well within the 0.5 s run.
        if (++completes < 3) self->Restart();
    });
    RunFor(0.5f);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(self->IsActive());
    EXPECT_EQ(t.position().x, 1.0f);
}

TEST_F(TweenSafety, ThrowingCallbacksAreLoggedAndTheRestGoesOn)
{
    // Must exist before the frames run, so that it records the errors logged during them.
    ScopedLogCapture log;
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    Transform& c = NewTransform("C");
    int completes = 0;
    tweens->MoveX(a, 1, 0.3f).OnUpdate([] { throw std::runtime_error("update broke"); }).OnComplete([&] {
        ++completes;
    });
    tweens->MoveX(b, 1, 0.3f).OnComplete([] { throw std::runtime_error("complete broke"); });
    const Tween setter = tweens->Value(0, 1, 0.3f, [](float) { throw std::runtime_error("setter broke"); });
    tweens->MoveX(c, 1, 0.3f).OnComplete([&] { ++completes; });
    RunFor(0.3f);
    EXPECT_EQ(completes, 2); // a (despite its update callback) and c
    EXPECT_EQ(a.position().x, 1.0f);
    EXPECT_EQ(b.position().x, 1.0f);
    EXPECT_FALSE(setter.IsActive());
    // The three are the update of a, the completion of b and the setter. The update of a throws
    // again on each later frame but adds no further entry.
    EXPECT_EQ(log.Count(LogLevel::Error), 3); // once each, not once a frame
    EXPECT_TRUE(log.Contains("tween OnUpdate failed on move tween on /A: update broke"));
    EXPECT_TRUE(log.Contains("tween OnComplete failed on move tween on /B: complete broke"));
    EXPECT_TRUE(log.Contains("setter broke"));
}

TEST_F(TweenSafety, StaleHandlesTouchNothing)
{
    Transform& t = NewTransform();
    const Tween old = tweens->MoveX(t, 1, 0.1f);
    RunFor(0.1f);
    // The old slot is recycled for the new tween; the old handle must not reach it.
    const Tween fresh = tweens->MoveY(t, 1, 0.5f);
    // If any of these calls reached the new tween, it would be delayed, looped or killed, and the
    // checks on fresh below would fail.
    old.SetDelay(3.0f).SetLoops(-1).OnComplete([] { FAIL(); }).Kill();
    old.Restart();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(fresh.Elapsed(), 0.0f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill(true);

    // A handle that outlived its scene and manager.
    engine.SetScene(std::make_unique<Scene>());
    // The fixture's scene and tweens pointers still refer to the replaced scene, so from here on
    // the test goes through the handle alone.
    fresh.Kill(true);
    fresh.ChangeEndValue(3.0f, true);
    EXPECT_FALSE(fresh.IsActive());
}

TEST_F(TweenSafety, ChangeEndValueKeepsTheScheduleAndSnapsTheStart)
{
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    const Tween snapped = tweens->Move(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    const Tween kept = tweens->Move(b, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    const glm::vec3 halfway = a.position();
    snapped.ChangeEndValue(glm::vec3(0, 10, 0), true);
    kept.ChangeEndValue(glm::vec3(0, 10, 0));
    Frames(1);
    // From where it was, toward the new end, with the time already played.
    const float f = snapped.Elapsed();
    // After 31 frames f is about 0.517. The snapped move starts from (5, 0, 0) and stands near
    // (2.4, 5.2, 0). The other keeps its first start at the origin, so it jumps to about (0, 5.2,
    // 0).
    ExpectNear(a.position(), halfway + (glm::vec3(0, 10, 0) - halfway) * f, 1e-3f);
    ExpectNear(b.position(), glm::vec3(0, 10, 0) * f, 1e-3f);
    Frames(29);
    ExpectNear(a.position(), {0, 10, 0});
    ExpectNear(b.position(), {0, 10, 0});
    // The new end must have the type the tween animates: a colour does not fit a scale, nor a
    // single number a move on three axes.
    EXPECT_THROW(tweens->Scale(a, {2, 2, 2}, 1.0f).ChangeEndValue(Color()), ArgumentError);
    EXPECT_THROW(tweens->Move(a, {2, 2, 2}, 1.0f).ChangeEndValue(1.0f), ArgumentError);
}

TEST_F(TweenSafety, HomingOnAMovingPointArrivesOnTime)
{
    // A piece flying to a backpack that walks away: the end follows it every update.
    Transform& piece = NewTransform("Piece");
    Transform& backpack = NewTransform("Backpack", {0, 1, 5});
    int arrivals = 0;
    auto move = std::make_shared<Tween>();
    *move = tweens->Move(piece, backpack.position(), 0.2f)
                .OnUpdate([move, &backpack] { move->ChangeEndValue(backpack.position(), true); })
                .OnComplete([&] { ++arrivals; });
    for (int i = 0; i < 8; ++i) {
        // The backpack steps before the frame, so the update in that frame already sees its new
        // place. 8 frames are 0.13 s, too early to arrive.
        backpack.Translate({0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(arrivals, 0);
    Frames(5); // 0.2 s played: in, although the backpack walked on while it flew
    EXPECT_EQ(arrivals, 1);
    ExpectNear(piece.position(), backpack.position());
}

TEST_F(TweenSafety, RestartRewindsToTheStartAndPlaysTheDelayAgain)
{
    Transform& t = NewTransform();
    const Tween move = tweens->MoveX(t, 4, 0.5f).SetDelay(0.2f);
    // This runs 28 frames, or 0.47 s: the 0.2 s delay and a little over half of the move.
    RunFor(0.45f);
    EXPECT_GT(t.position().x, 1.0f);
    move.Restart();
    // Checked without a frame in between, since Restart itself puts the start value back.
    EXPECT_EQ(t.position().x, 0.0f);
    // 11 frames are 0.18 s, still within the repeated delay of 0.2 s.
    Frames(11);
    EXPECT_EQ(t.position().x, 0.0f); // waiting out the delay again
    RunFor(0.5f);
    EXPECT_EQ(t.position().x, 4.0f);
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenSafety, PauseHoldsATweenUntilPlay)
{
    Transform& t = NewTransform();
    const Tween move = tweens->MoveX(t, 1, 0.2f);
    Frames(3);
    move.Pause();
    const float held = t.position().x;
    // 30 frames are 0.5 s, more than the whole tween lasts, so one that ignored the pause would
    // have reached 1.
    Frames(30);
    EXPECT_EQ(t.position().x, held);
    EXPECT_FALSE(move.IsPlaying());
    move.Play();
    RunFor(0.2f);
    EXPECT_EQ(t.position().x, 1.0f);
}

} // namespace
} // namespace Ostrel::Platform
