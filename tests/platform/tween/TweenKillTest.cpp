/*
 * These tests check that stopping a tween ends its motion where it stands, and that asking for
 * completion puts it on its end value and runs its callbacks. The parameterised test applies one
 * way of killing to a moving node while a second tween runs beside it to show how far the kill
 * reaches. The later tests cover a tween still in its delay and sequences, which are killed as a
 * whole through a target of one of their children.
 */
#include "platform/tween/TweenFixture.h"

#include "platform/core/Transform.h"

#include <functional>

namespace Ostrel::Platform {
namespace {

using Testing::ExpectNear;
using Testing::TweenFixture;

constexpr std::uint64_t MoveId = 7;

// A move of "Node" to (10, 0, 0) over 1 s, with id MoveId, killed a third of the way.
struct KillCase {
    // Used as the test name suffix, so it must be unique and made of letters, digits or
    // underscores. The test also reads its beginning to decide whether the bystander should
    // survive.
    const char* name;
    bool complete;
    std::function<void(TweenManager&, const Tween&, Transform&)> kill;
};

class KillingATween : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillingATween, StopsItAndCompletesOnlyWhenAsked)
{
    const KillCase& c = GetParam();
    Transform& t = NewTransform();
    Transform& other = NewTransform("Other");
    int completes = 0;
    const Tween move = tweens->Move(t, {10, 0, 0}, 1.0f).SetId(MoveId).OnComplete([&] { ++completes; });
    const Tween bystander = tweens->Move(other, {0, 5, 0}, 1.0f);
    // 20 frames are 0.33 s of the 1 s move, so the node is between its ends and a plain kill gives
    // a different position from a completing one.
    Frames(20);
    const glm::vec3 atKill = t.position();
    c.kill(*tweens, move, t);
    // Ten more frames give a tween that survived the kill time to move the node. The position
    // check below has zero tolerance for that reason.
    Frames(10);

    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completes, c.complete ? 1 : 0);
    ExpectNear(t.position(), c.complete ? glm::vec3(10, 0, 0) : atKill, 0.0f);
    const bool killsAll = std::string(c.name).starts_with("KillAll");
    EXPECT_EQ(bystander.IsActive(), !killsAll);
}

const KillCase killCases[] = {
    {"Handle", false, [](TweenManager&, const Tween& tw, Transform&) { tw.Kill(); }},
    {"HandleCompleting", true, [](TweenManager&, const Tween& tw, Transform&) { tw.Kill(true); }},
    {"ByTransform", false, [](TweenManager& m, const Tween&, Transform& t) { m.KillTweensOf(t); }},
    {"ByTransformCompleting", true, [](TweenManager& m, const Tween&, Transform& t) { m.KillTweensOf(t, true); }},
    // An object and its transform are one target.
    {"BySceneObject", false, [](TweenManager& m, const Tween&, Transform& t) { m.KillTweensOf(t.sceneObject()); }},
    {"ById", false, [](TweenManager& m, const Tween&, Transform&) { m.KillTweensWithId(MoveId); }},
    {"ByIdCompleting", true, [](TweenManager& m, const Tween&, Transform&) { m.KillTweensWithId(MoveId, true); }},
    {"KillAll", false, [](TweenManager& m, const Tween&, Transform&) { m.KillAll(); }},
    {"KillAllCompleting", true, [](TweenManager& m, const Tween&, Transform&) { m.KillAll(true); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, KillingATween, ::testing::ValuesIn(killCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TweenKill : public TweenFixture {};

TEST_F(TweenKill, CompletingBeforeTheStartReadsTheStartAndLandsOnTheEnd)
{
    Transform& t = NewTransform("Node", {1, 0, 0});
    int completes = 0;
    const Tween delayed = tweens->MoveX(t, 5, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completes; });
    // 3 frames are 0.05 s of the 2 s delay, so the tween has not yet read its start when it is
    // completed.
    Frames(3);
    delayed.Kill(true);
    EXPECT_EQ(t.position().x, 5.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenKill, KillingATargetStopsTheSequencesThatAnimateIt)
{
    Transform& node = NewTransform("Node");
    Transform& other = NewTransform("Other");
    int completes = 0;
    const Sequence s = tweens->CreateSequence()
                           .Append(tweens->MoveX(other, 1, 0.2f))
                           .Append(tweens->Scale(node, 2.0f, 0.2f))
                           .OnComplete([&] { ++completes; });
    // 5 frames are 0.08 s, still inside the first child's 0.2 s. The scale of the node has not
    // begun, yet killing by that node must find the sequence.
    Frames(5);
    EXPECT_EQ(tweens->KillTweensOf(node), 1);
    EXPECT_FALSE(s.IsActive());
    Frames(30);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(tweens->IsTweening(other));
}

TEST_F(TweenKill, CompletingASequenceRunsItsTimelineToTheEnd)
{
    Transform& node = NewTransform("Node");
    std::vector<std::string> journal;
    const Sequence s = tweens->CreateSequence()
                           .Append(tweens->Scale(node, 2.0f, 0.2f).OnComplete([&] { journal.push_back("grow"); }))
                           .AppendCallback([&] { journal.push_back("callback"); })
                           .Append(tweens->MoveY(node, 3, 0.2f))
                           .OnComplete([&] { journal.push_back("done"); });
    // At 0.03 s just the scale is running. Completion has to play the rest in timeline order,
    // including the callback between the two tweens.
    Frames(2);
    tweens->KillTweensOf(node, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"grow", "callback", "done"}));
    EXPECT_EQ(node.localScale(), glm::vec3(2.0f));
    EXPECT_EQ(node.position().y, 3.0f);
    EXPECT_FALSE(s.IsActive());
}

} // namespace
} // namespace Ostrel::Platform
