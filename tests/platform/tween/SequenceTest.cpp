/*
 * Tests sequences, which place tweens, pauses and callbacks on one shared timeline. The first
 * fixture builds a timeline with each kind of item, computes where the node should be at a given
 * time, and keeps a journal of callbacks. The later tests build small sequences of their own for
 * loops, nesting, refused changes and the empty case. Time moves when a test calls Frames or
 * RunFor, at 60 frames a second, so expected values can be worked out from frame counts.
 */
#include "platform/tween/TweenFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <functional>
#include <vector>

namespace Ostrel::Platform {
namespace {

using Testing::ExpectNear;
using Testing::TweenFixture;

// One timeline, all linear:
//   [0, 1]     x 0 -> 1                 (Append)
//   [1, 1.5]   interval                 (AppendInterval)
//   [1.5, 2.5] x 1 -> 3                 (Append)
//   [1.5, 2]   scale y 1 -> 2           (Join)
//   [0, 0.25]  scale x 1 -> 5           (Insert at 0)
//   1.2        callback "mark"          (InsertCallback)
//   2.5        callback "end"           (AppendCallback)
class SequenceTimeline : public TweenFixture {
protected:
    SequenceTimeline()
    {
        node = &NewTransform();
        // Append and AppendInterval extend the end of the timeline, and Join shares the start of
        // the last appended tween. Insert and InsertCallback take their own time and here leave
        // the end alone, so the final callback sits at 1 + 0.5 + 1 = 2.5.
        sequence = tweens->CreateSequence()
                       .Append(tweens->MoveX(*node, 1, 1.0f).SetEase(Ease::Linear))
                       .AppendInterval(0.5f)
                       .Append(tweens->MoveX(*node, 3, 1.0f).SetEase(Ease::Linear))
                       .Join(tweens->ScaleY(*node, 2, 0.5f).SetEase(Ease::Linear))
                       .Insert(0.0f, tweens->ScaleX(*node, 5, 0.25f).SetEase(Ease::Linear))
                       .InsertCallback(1.2f, [this] { Note("mark"); })
                       .AppendCallback([this] { Note("end"); })
                       .OnComplete([this] { Note("complete"); });
    }
    // Reads the time through the sequence member, which is assigned once the whole chain in the
    // constructor has run. The callbacks fire in later frames, when it is set.
    void Note(const std::string& what) { journal.push_back({what, sequence.Elapsed()}); }

    // Where the timeline puts the node at time t.
    static glm::vec3 PositionAt(float t)
    {
        // The second move covers 2 units in 1 s, so at t = 2 the node is at 1 + 2 * 0.5 = 2.
        const float x = t < 1.0f ? t : t < 1.5f ? 1.0f : std::min(3.0f, 1.0f + 2.0f * (t - 1.5f));
        return {x, 0, 0};
    }
    static glm::vec3 ScaleAt(float t)
    {
        // Scale x grows by 4 in 0.25 s, a slope of 16, and scale y by 1 in 0.5 s, a slope of 2.
        // The min holds each at its end value.
        return {std::min(5.0f, 1.0f + 16.0f * t), t < 1.5f ? 1.0f : std::min(2.0f, 1.0f + 2.0f * (t - 1.5f)), 1.0f};
    }

    struct Entry {
        std::string what;
        float at;
    };
    Transform* node = nullptr;
    Sequence sequence;
    std::vector<Entry> journal;
};

TEST_F(SequenceTimeline, PlacesEveryItemAtItsTime)
{
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    // Frames at which to look: inside each stretch and across each boundary.
    for (int frames : {6, 12, 30, 62, 80, 95, 100, 118, 140}) {
        // The list holds frame counts from the start, so just the difference is played: after the
        // look at 6, the 12 plays 6 more. Rounding removes the float error in the elapsed time.
        Frames(frames - static_cast<int>(std::lround(sequence.Elapsed() * 60.0f)));
        const float t = sequence.Elapsed();
        SCOPED_TRACE("t = " + std::to_string(t));
        ExpectNear(node->position(), PositionAt(t), 1e-3f);
        ExpectNear(node->localScale(), ScaleAt(t), 1e-3f);
    }
    RunFor(1.0f);
    // Zero tolerance: finished tweens must sit exactly on their targets.
    ExpectNear(node->position(), {3, 0, 0}, 0.0f);
    ExpectNear(node->localScale(), {5, 2, 1}, 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTimeline, CallbacksFireOnceInTheFrameTheirTimeIsReached)
{
    RunFor(3.0f);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].what, "mark");
    EXPECT_GE(journal[0].at, 1.2f);
    // A callback may be late by less than one frame, as time moves in whole frames.
    EXPECT_LT(journal[0].at, 1.2f + Testing::FrameTime);
    EXPECT_EQ(journal[1].what, "end");
    EXPECT_EQ(journal[2].what, "complete");
    EXPECT_GE(journal[1].at, 2.5f);
    EXPECT_LT(journal[1].at, 2.5f + Testing::FrameTime);
}

TEST_F(SequenceTimeline, ChildStartValuesAreReadWhenEachChildStarts)
{
    // The second x tween starts from where the first left the node, not from where it was built.
    node->SetPosition({0, 7, 0}); // y is left alone by the x tweens
    RunFor(3.0f);
    ExpectNear(node->position(), {3, 7, 0}, 0.0f);
}

class SequenceBehaviour : public TweenFixture {};

TEST_F(SequenceBehaviour, ShrinkAndRecoilEndsOnTheRestPose)
{
    // The knock a resource node gets when hit: scale down and back while a punch rotates it.
    Transform& node = NewTransform();
    node.SetEulerAngles({0, 40, 0});
    const glm::quat rest = node.localRotation();
    tweens->CreateSequence()
        .Append(tweens->Scale(node, 0.9f, 0.1f))
        .Append(tweens->Scale(node, 1.0f, 0.1f))
        .Insert(0.0f, tweens->PunchRotation(node, {8, 0, -8}, 0.2f, 1, 1.0f));
    Frames(3); // the punch is at its peak a quarter of the way
    EXPECT_GT(Testing::AngleBetween(node.localRotation(), rest), 5.0f);
    Frames(3);
    // Six frames are 0.1 s, the end of the shrink and the start of the way back.
    EXPECT_NEAR(node.localScale().x, 0.9f, 1e-4f);
    RunFor(0.2f);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
    EXPECT_LT(Testing::AngleBetween(node.localRotation(), rest), 1e-3f);
    // The finished sequence and its children must all be gone from the active count.
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(SequenceBehaviour, RestartLoopsReplayChildrenAndCallbacks)
{
    Transform& node = NewTransform();
    int callbacks = 0;
    int steps = 0;
    int completes = 0;
    // Starts above any scale the tween reaches, so it must be replaced by a real sample.
    float lowestAfterFirstLoop = 10.0f;
    const Sequence s = tweens->CreateSequence()
                           .Append(tweens->ScaleX(node, 2, 0.5f).SetEase(Ease::Linear))
                           .AppendCallback([&] { ++callbacks; })
                           .SetLoops(3)
                           .OnStepComplete([&] { ++steps; })
                           .OnComplete([&] { ++completes; });
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        // Skips the first loop, which begins near 1 anyway. One frame into a later loop the scale
        // is about 1 + 2 / 60 = 1.03, which meets the limit of 1.1 below.
        if (s.Elapsed() > 0.5f) lowestAfterFirstLoop = std::min(lowestAfterFirstLoop, node.localScale().x);
    }
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_LT(lowestAfterFirstLoop, 1.1f); // each loop began again from the start value
    EXPECT_EQ(node.localScale().x, 2.0f);
}

TEST_F(SequenceBehaviour, YoyoLoopsPlayTheTimelineBackward)
{
    Transform& node = NewTransform();
    tweens->CreateSequence()
        .Append(tweens->MoveX(node, 2, 0.3f).SetEase(Ease::Linear))
        .Append(tweens->MoveY(node, 1, 0.3f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(45); // 0.75 s: back through the y leg, x still at 2
    // The timeline lasts 0.6 s, so 0.75 s is 0.15 s into the way back, at timeline time 0.45. That
    // is halfway through the y leg, hence 0.5.
    ExpectNear(node.position(), {2, 0.5f, 0}, 0.02f);
    RunFor(1.0f);
    ExpectNear(node.position(), {0, 0, 0}, 1e-5f);
}

TEST_F(SequenceBehaviour, NestedSequencePlaysInsideItsParent)
{
    Transform& node = NewTransform();
    const Sequence inner = tweens->CreateSequence()
                               .Append(tweens->MoveX(node, 1, 0.2f))
                               .Append(tweens->MoveX(node, 2, 0.2f));
    int completes = 0;
    // The inner sequence lasts 0.4 s and fills 0.1 to 0.5 of the parent, and the y move follows
    // until 0.6.
    tweens->CreateSequence().AppendInterval(0.1f).Append(inner).Append(tweens->MoveY(node, 1, 0.1f)).OnComplete([&] {
        ++completes;
    });
    // 0.05 s is still inside the opening interval, so the inner sequence must not have moved the
    // node.
    Frames(3);
    EXPECT_EQ(node.position().x, 0.0f);
    RunFor(0.6f);
    ExpectNear(node.position(), {2, 1, 0}, 0.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceBehaviour, RefusesChangesOnceRunningAndChildrenTwice)
{
    ScopedLogCapture log;
    Transform& node = NewTransform();
    const Tween grow = tweens->Scale(node, 2.0f, 0.2f);
    // The second Append of the same tween is refused with a warning, and so is the one into
    // another sequence below.
    const Sequence s = tweens->CreateSequence().Append(grow).Append(grow);
    tweens->CreateSequence().Append(grow);
    Frames(1);
    s.Append(tweens->MoveX(node, 1, 0.2f)).AppendInterval(5.0f);
    // The duration is still that of the single accepted tween. The four warnings are two for the
    // reused tween and two for the calls made after the start.
    EXPECT_FLOAT_EQ(s.Duration(), 0.2f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("already in a sequence"));
    EXPECT_TRUE(log.Contains("already started"));
}

TEST_F(SequenceBehaviour, EmptySequenceCompletesOnItsFirstFrame)
{
    int completes = 0;
    // With no items the length is zero, yet completion must still be reported, so code that waits
    // for it is not left hanging.
    tweens->CreateSequence().OnComplete([&] { ++completes; });
    Frames(1);
    EXPECT_EQ(completes, 1);
}

} // namespace
} // namespace Ostrel::Platform
