/*
 * Checks that instantiating an object copies its whole subtree, with references inside the subtree
 * redirected to the copies and references leaving it kept as they are. The first test clones a
 * chain of three objects under a moved and turned parent with an explicit world pose, then
 * compares clone and source. The second clones an object that belongs to no scene and gives no
 * pose.
 */
#include "ReflectTestTypes.h"

#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

namespace Ostrel::Platform::Testing {
namespace {

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(Instantiate, RemapsReferencesInsideTheCloneAndKeepsThoseOutside)
{
    ProjectSettings settings;
    settings.tags.push_back("Tree");
    Scene scene(settings);
    SceneObject& outside = scene.CreateObject("Outside");
    SceneObject& holder = scene.CreateObject("Holder");
    // The holder is moved and turned so that world and local poses differ. Taken as local, the
    // requested (5, 0, 0) would end up at (1, 0, -5) in the world.
    holder.transform().SetLocalPosition({1, 0, 0});
    holder.transform().SetLocalEulerAngles({0, 90, 0});

    // Root -> A -> B, each linking to its parent's link, to the root and to an outside transform.
    SceneObject& root = scene.CreateObject("Root");
    root.SetTag("Tree");
    root.SetLayer(5);
    root.transform().SetLocalPosition({0, 3, 0});
    auto& rootLink = root.AddComponent<LinkComponent>();
    rootLink.value = 1;
    rootLink.root = root;
    SceneObject& a = scene.CreateObject("A", &root);
    auto& aLink = a.AddComponent<LinkComponent>();
    aLink.value = 2;
    aLink.parentLink = rootLink;
    aLink.root = root;
    aLink.outside = outside.transform();
    // A disabled component must stay disabled in the clone, and its Awake is still expected to
    // run, as parentAtAwake shows further down.
    aLink.SetEnabled(false);
    SceneObject& b = scene.CreateObject("B", &a);
    // B is inactive, so the later lookup of "A/B" also relies on Find reaching inactive objects.
    b.SetActive(false);
    auto& bLink = b.AddComponent<LinkComponent>();
    bLink.parentLink = aLink;
    auto& bProbe = b.AddComponent<ProbeComponent>();
    bProbe.anchor = a.transform();
    // A component that refers to itself: the clone's peer must be the cloned probe, not this one.
    bProbe.peer = bProbe;
    bProbe.costs = {{Resource::gold, 4}};
    bProbe.label = "kept";

    const glm::quat turn = EulerToQuat({0, 45, 0});
    SceneObject& clone = scene.Instantiate(root, glm::vec3(5, 0, 0), turn, &holder);

    EXPECT_EQ(clone.parent(), &holder);
    EXPECT_TRUE(Near(clone.transform().position(), {5, 0, 0}));
    // Turning a forward vector compares the rotations by effect, since a quaternion and its
    // negation are the same rotation but differ in their components.
    EXPECT_TRUE(Near(clone.transform().rotation() * glm::vec3(0, 0, 1), turn * glm::vec3(0, 0, 1)));
    EXPECT_EQ(clone.tag(), "Tree");
    EXPECT_EQ(clone.layer(), 5);

    SceneObject* ca = clone.Find("A");
    SceneObject* cb = clone.Find("A/B");
    ASSERT_TRUE(ca && cb);
    EXPECT_FALSE(cb->activeSelf());
    auto& cRootLink = clone.RequireComponent<LinkComponent>();
    auto& cALink = ca->RequireComponent<LinkComponent>();
    auto& cBLink = cb->RequireComponent<LinkComponent>();
    auto& cBProbe = cb->RequireComponent<ProbeComponent>();
    EXPECT_NE(&cRootLink, &rootLink);
    EXPECT_EQ(cRootLink.value, 1);
    EXPECT_EQ(cALink.value, 2);
    EXPECT_FALSE(cALink.enabled());

    // Inside: object, component and transform references lead into the clone.
    EXPECT_EQ(cRootLink.root.Get(), &clone);
    EXPECT_EQ(cALink.root.Get(), &clone);
    EXPECT_EQ(cALink.parentLink.Get(), &cRootLink);
    EXPECT_EQ(cBLink.parentLink.Get(), &cALink);
    EXPECT_EQ(cBProbe.anchor.Get(), &ca->transform());
    EXPECT_EQ(cBProbe.peer.Get(), &cBProbe);
    // Outside: unchanged.
    EXPECT_EQ(cALink.outside.Get(), &outside.transform());
    // Plain values, lists included.
    EXPECT_EQ(cBProbe.label, "kept");
    ASSERT_EQ(cBProbe.costs.size(), 1u);
    EXPECT_EQ(cBProbe.costs[0].resource, Resource::gold);
    EXPECT_EQ(cBProbe.costs[0].amount, 4);
    // Awake ran only once the clone was wired: it saw the clone's parent link, not the source's.
    EXPECT_EQ(cALink.parentAtAwake, &cRootLink);
    // The source is untouched.
    EXPECT_EQ(aLink.parentLink.Get(), &rootLink);
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(0, 3, 0));
}

TEST(Instantiate, WithoutPoseKeepsTheSourcesLocalPose)
{
    Scene scene;
    SceneObject& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    // The source is owned by this pointer and was never created in the scene, so it has to outlive
    // the Instantiate call.
    auto source = std::make_unique<SceneObject>("Template");
    source->transform().SetLocalPosition({0, 1, 0});
    SceneObject& clone = scene.Instantiate(*source, std::nullopt, std::nullopt, &parent);
    EXPECT_EQ(clone.transform().localPosition(), glm::vec3(0, 1, 0));
    // The local pose is kept, so the world position is the parent's (10, 0, 0) plus (0, 1, 0).
    EXPECT_TRUE(Near(clone.transform().position(), {10, 1, 0}));
}

} // namespace
} // namespace Ostrel::Platform::Testing
