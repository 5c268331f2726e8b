#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TransformWatch.h"
#include "platform/loop/Engine.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

// Root -> Mid -> Leaf, Root -> Sib, and a second root Other. Steps move, clean (read a world pose)
// or re-parent objects; an Observe step reads every world version without cleaning anything and
// checks that exactly the objects whose world pose changed since the last Observe (their own move
// or an ancestor's, or a re-parenting of them or an ancestor) show a newer version.
enum Node { Root, Mid, Leaf, Sib, Other, NodeCount };

struct Step {
    enum Kind { Move, Clean, Observe, Reparent, ReparentKeepingPose, MakeRoot } kind;
    Node node = Root;
    Node newParent = Root;
};

struct VersionCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class WorldVersion : public ::testing::TestWithParam<VersionCase> {
protected:
    void SetUp() override
    {
        engine.SetScene(std::make_unique<Scene>());
        Scene& scene = engine.scene();
        objects[Root] = &scene.CreateObject("Root");
        objects[Mid] = &scene.CreateObject("Mid", objects[Root]);
        objects[Leaf] = &scene.CreateObject("Leaf", objects[Mid]);
        objects[Sib] = &scene.CreateObject("Sib", objects[Root]);
        objects[Other] = &scene.CreateObject("Other");
        for (int i = 0; i < NodeCount; ++i) {
            Transform& t = objects[i]->transform();
            t.SetLocalPosition({static_cast<float>(i), 1.0f, -2.0f * static_cast<float>(i)});
            t.SetLocalEulerAngles({0.0f, 20.0f * static_cast<float>(i), 5.0f});
            t.SetLocalScale(glm::vec3(1.0f + 0.25f * static_cast<float>(i)));
        }
        for (SceneObject* o : objects) o->transform().position();
        Remember();
    }

    Transform& T(Node n) { return objects[n]->transform(); }

    bool IsUnder(Node n, Node ancestor)
    {
        for (const SceneObject* o = objects[n]; o; o = o->parent())
            if (o == objects[ancestor]) return true;
        return false;
    }

    void Changed(Node moved)
    {
        for (int i = 0; i < NodeCount; ++i)
            if (IsUnder(static_cast<Node>(i), moved)) changed[i] = true;
    }

    void Remember()
    {
        for (int i = 0; i < NodeCount; ++i) {
            seen[i] = objects[i]->transform().worldVersion();
            changed[i] = false;
        }
        seenChanges = Transform::WorldChangeCount();
    }

    void CheckVersions(const std::string& where)
    {
        bool any = false;
        for (int i = 0; i < NodeCount; ++i) {
            const std::uint64_t now = objects[i]->transform().worldVersion();
            if (changed[i]) {
                EXPECT_GT(now, seen[i]) << objects[i]->name() << " " << where;
            } else {
                EXPECT_EQ(now, seen[i]) << objects[i]->name() << " " << where;
            }
            any = any || changed[i];
        }
        if (any) {
            EXPECT_GT(Transform::WorldChangeCount(), seenChanges) << where;
        }
        Remember();
    }

    void Run(const Step& step)
    {
        Transform& t = T(step.node);
        switch (step.kind) {
        case Step::Move:
            // Two writes, so the second meets an object already marked.
            t.SetLocalPosition(t.localPosition() + glm::vec3(0.5f, 0.0f, 0.25f));
            t.Rotate({0.0f, 30.0f, 0.0f});
            Changed(step.node);
            break;
        case Step::Clean: t.position(); break;
        case Step::Observe: break;
        case Step::Reparent: t.SetParent(&T(step.newParent), false); Changed(step.node); break;
        case Step::ReparentKeepingPose: t.SetParent(&T(step.newParent), true); Changed(step.node); break;
        case Step::MakeRoot: t.SetParent(nullptr); Changed(step.node); break;
        }
    }

    Engine engine;
    std::array<SceneObject*, NodeCount> objects{};
    std::array<std::uint64_t, NodeCount> seen{};
    std::array<bool, NodeCount> changed{};
    std::uint64_t seenChanges = 0;
};

// The world matrix composed afresh from the local values up the path.
glm::mat4 Composed(const Transform& t)
{
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? Composed(*t.parent()) * local : local;
}

TEST_P(WorldVersion, GrowsForEveryObjectWhoseWorldPoseChangedAndOnlyForThose)
{
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Run(steps[i]);
        if (steps[i].kind == Step::Observe) CheckVersions("at step " + std::to_string(i));
    }
    CheckVersions("at the end");
    for (int i = 0; i < NodeCount; ++i) {
        const glm::mat4 expected = Composed(T(static_cast<Node>(i)));
        const glm::mat4& cached = T(static_cast<Node>(i)).localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(cached[c][r], expected[c][r], 1e-4f) << objects[i]->name() << " [" << c << "][" << r << "]";
    }
    // Reading the poses cleaned everything; nothing moved, so no version may change.
    CheckVersions("after reading every pose");
}

// A watch of every object but the root hears of the same changes: at each look, what it gives is
// exactly the watched objects whose world pose changed since the last look. Taking them cleans
// them, so the steps after meet the other paths through the marking.
TEST_P(WorldVersion, WatchListsEveryWatchedObjectWhoseWorldPoseChangedAndOnlyThose)
{
    TransformWatch watch;
    for (Node n : {Mid, Leaf, Sib, Other}) watch.Add(T(n));
    std::vector<Transform*> moved;
    watch.TakeMoved(moved);
    EXPECT_EQ(moved.size(), 4u) << "a transform counts as moved when it is first watched";
    auto look = [&](const std::string& where) {
        moved.clear();
        watch.TakeMoved(moved);
        for (Node n : {Mid, Leaf, Sib, Other}) {
            const auto times = std::count(moved.begin(), moved.end(), &T(n));
            EXPECT_EQ(times, changed[n] ? 1 : 0) << objects[n]->name() << " " << where;
        }
        EXPECT_EQ(std::count(moved.begin(), moved.end(), &T(Root)), 0) << where;
        for (int i = 0; i < NodeCount; ++i) changed[i] = false;
    };
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Run(steps[i]);
        if (steps[i].kind == Step::Observe) look("at step " + std::to_string(i));
    }
    look("at the end");
    // Gone from the watch, or destroyed while a move waits: never listed again.
    T(Leaf).Translate({1.0f, 0.0f, 0.0f});
    watch.Remove(T(Sib));
    T(Sib).Translate({1.0f, 0.0f, 0.0f});
    engine.scene().Destroy(*objects[Leaf]);
    engine.RunFrame(0.02f);
    moved.clear();
    watch.TakeMoved(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(watch.size(), 2u);
    // The parent of the destroyed object moves on without it.
    T(Mid).Translate({1.0f, 0.0f, 0.0f});
    watch.TakeMoved(moved);
    EXPECT_EQ(moved, std::vector<Transform*>{&T(Mid)});
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Transforms, WorldVersion,
    ::testing::Values(
        VersionCase{"AncestorMoves", {{S::Move, Root}, {S::Observe}, {S::Move, Mid}}},
        VersionCase{"MovedAgainBeforeAnyRead", {{S::Move, Mid}, {S::Observe}, {S::Move, Mid}, {S::Observe}, {S::Move, Leaf}}},
        VersionCase{"AncestorAboveAMarkedObject", {{S::Move, Mid}, {S::Observe}, {S::Move, Root}, {S::Observe}, {S::Move, Root}}},
        VersionCase{"PartlyCleanedPath",
                    {{S::Move, Root}, {S::Clean, Mid}, {S::Observe}, {S::Move, Mid}, {S::Clean, Sib}, {S::Observe},
                     {S::Move, Root}, {S::Clean, Leaf}, {S::Observe}, {S::Move, Sib}}},
        VersionCase{"ReparentedKeepingLocalPose",
                    {{S::Move, Mid}, {S::Observe}, {S::Reparent, Mid, Other}, {S::Observe}, {S::Move, Root}, {S::Observe},
                     {S::Move, Other}}},
        VersionCase{"ReparentedKeepingWorldPose",
                    {{S::Move, Other}, {S::Observe}, {S::ReparentKeepingPose, Mid, Other}, {S::Observe}, {S::Move, Other},
                     {S::Observe}, {S::Move, Root}}},
        VersionCase{"ReparentedUnderAMarkedObject",
                    {{S::Move, Other}, {S::Reparent, Mid, Other}, {S::Observe}, {S::Move, Other}}},
        VersionCase{"MadeARoot", {{S::Move, Root}, {S::MakeRoot, Mid}, {S::Observe}, {S::Move, Root}, {S::Observe}, {S::Move, Mid}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
