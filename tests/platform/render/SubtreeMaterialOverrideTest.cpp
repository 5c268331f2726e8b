/*
 * Checks that one material can be laid over every mesh renderer below an object and that each
 * renderer gets its own back afterwards. Each test builds a fresh three-part model in its own
 * scene, works on it through the root, and compares what the parts then hold. The last test uses
 * the same model to see how a layer spreads through a subtree.
 */
#include "platform/core/Errors.h"
#include "platform/render/SubtreeMaterialOverride.h"
#include "platform/render/RenderTestScene.h"

#include <gtest/gtest.h>

namespace Ostrel::Platform {
namespace {

// A model of three parts, one of them inactive, each in its own colour.
struct Model {
    Testing::RenderTestScene world;
    SceneObject* root = nullptr;
    MeshRenderer* parts[3] = {};

    Model()
    {
        root = &world.scene().CreateObject("Model");
        SceneObject* arm = &root->CreateChild("Arm");
        SceneObject* tool = &arm->CreateChild("Tool");
        tool->SetActive(false);
        // The order root, arm, tool fixes each part's index. Part i gets red 0.1 * (i + 1), so the
        // tool gets 0.3; Own repeats this formula and must change with it.
        SceneObject* owners[3] = {root, arm, tool};
        for (int i = 0; i < 3; ++i) {
            parts[i] = &owners[i]->AddComponent<MeshRenderer>();
            parts[i]->material.color = Color{0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 1.0f};
        }
    }
    static Color Own(int i) { return Color{0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 1.0f}; }
};

Material Look(float blue)
{
    Material look;
    look.color = Color{0.0f, 0.0f, blue, 0.5f};
    return look;
}

TEST(SubtreeMaterialOverride, LaysOneLookOverEveryPartInactiveOnesIncludedAndGivesEachItsOwnBack)
{
    Model m;
    SubtreeMaterialOverride look;
    look.Apply(*m.root, Look(1.0f));
    EXPECT_TRUE(look.applied());
    for (auto* part : m.parts) EXPECT_EQ(part->material.color, Look(1.0f).color);
    look.Restore();
    EXPECT_FALSE(look.applied());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.parts[i]->material.color, Model::Own(i));
}

TEST(SubtreeMaterialOverride, ASecondLookNeverLosesTheOriginals)
{
    Model m;
    SubtreeMaterialOverride look;
    look.Apply(*m.root, Look(1.0f));
    // No Restore comes between the two looks, so the parts already show blue 1.0 here. If this
    // call saved what it finds, Restore would bring back that blue and not the reds.
    look.Apply(*m.root, Look(0.5f));
    for (auto* part : m.parts) EXPECT_EQ(part->material.color, Look(0.5f).color);
    look.Restore();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.parts[i]->material.color, Model::Own(i));
}

TEST(SubtreeMaterialOverride, APartDestroyedMeanwhileIsSkippedOnRestore)
{
    Model m;
    SubtreeMaterialOverride look;
    look.Apply(*m.root, Look(1.0f));
    m.world.scene().Destroy(m.parts[1]->sceneObject());
    // A frame is run so that destruction put off until then is done before Restore. The tool hangs
    // below the destroyed arm, so only the root's part is checked.
    m.world.engine->RunFrame(1.0f / 60.0f);
    look.Restore();
    EXPECT_EQ(m.parts[0]->material.color, Model::Own(0));
}

TEST(SceneObjectLayer, ASubtreeTakesTheLayerAndABadLayerChangesNothing)
{
    Model m;
    m.root->SetLayerRecursively(9);
    for (auto* part : m.parts) EXPECT_EQ(part->sceneObject().layer(), 9);
    EXPECT_THROW(m.root->SetLayerRecursively(32), ArgumentError);
    for (auto* part : m.parts) EXPECT_EQ(part->sceneObject().layer(), 9);
}

} // namespace
} // namespace Ostrel::Platform
