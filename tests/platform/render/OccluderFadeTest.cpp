/*
 * Checks that a tree standing between camera and character fades out and comes back. A table of
 * upright cylinders first exercises the geometric test SightBlockedByCylinder on its own. The Fade
 * fixture then builds a scene where a CameraRig follows a target with a two-part tree in the way,
 * and runs engine frames until the coverage of OccluderFade has settled. That coverage has to
 * reach the tree's renderers and, through FrameBuilder, the dithered batches.
 */
#include "RenderTestScene.h"

#include "platform/render/CameraRig.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/OccluderFade.h"
#include "platform/render/OcclusionTest.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <string>

namespace Ostrel::Platform {
namespace {

// The game's view: a camera 15 m up and 13.5 m behind the character, looking north (+Z).
const glm::vec3 Eye{0.0f, 16.0f, -13.5f};
// Sight lines end here at y = 1, so Eye at y = 16 is 15 m higher.
const glm::vec3 Character{0.0f, 1.0f, 0.0f};

// The cylinder stands upright on base, so it spans base.y to base.y + height.
struct SightCase {
    std::string name;
    glm::vec3 base;
    float radius;
    float height;
    bool blocked;
};

class SightLine : public testing::TestWithParam<SightCase> {};

TEST_P(SightLine, ATreeBlocksOnlyWhenItStandsOnTheLineBetweenCameraAndCharacter)
{
    const SightCase& c = GetParam();
    EXPECT_EQ(SightBlockedByCylinder(Eye, Character, c.base, c.radius, c.height), c.blocked);
}

// The line climbs 15 m over 13.5 m. At z = -1.6 it is at y = 1 + 15 * 1.6 / 13.5, about 2.8,
// inside a canopy from 1 to 4.6; at z = -6 it is at about 7.7, above the stump's 1.5 but below the
// pillar's 12.
const SightCase SightCases[] = {
    // A canopy from 1 m to 4.6 m, 1.35 m across the middle of its radius.
    {"TreeJustSouthOfTheCharacter", {0.0f, 1.0f, -1.6f}, 1.35f, 3.6f, true},
    {"TreeRightBesideTheLine", {3.0f, 1.0f, -1.6f}, 1.35f, 3.6f, false},
    {"TreeNorthOfTheCharacter", {0.0f, 1.0f, 2.0f}, 1.35f, 3.6f, false},
    {"TreeBehindTheCamera", {0.0f, 1.0f, -16.0f}, 1.35f, 3.6f, false},
    {"LowStumpUnderTheLineHalfwayToTheCamera", {0.0f, 0.0f, -6.0f}, 1.0f, 1.5f, false},
    {"TallPillarHalfwayToTheCamera", {0.0f, 0.0f, -6.0f}, 1.0f, 12.0f, true},
    {"CharacterInsideTheCanopy", {0.0f, 0.5f, -0.3f}, 1.35f, 3.6f, true},
    {"FlatVolumeHidesNothing", {0.0f, 1.0f, -1.6f}, 1.35f, 0.0f, false},
    {"NoRadiusHidesNothing", {0.0f, 1.0f, -1.6f}, 0.0f, 3.6f, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SightLine, testing::ValuesIn(SightCases),
                         [](const testing::TestParamInfo<SightCase>& info) { return info.param.name; });

TEST(SightLine, AVerticalLineOfSightIsBlockedOnlyInsideTheCircle)
{
    // This line has no horizontal length, so only the distance from the axis decides: 0.5 lies
    // within the radius of 1, 3 does not.
    EXPECT_TRUE(SightBlockedByCylinder({0, 10, 0}, {0, 0.5f, 0}, {0.5f, 1, 0}, 1.0f, 2.0f));
    EXPECT_FALSE(SightBlockedByCylinder({0, 10, 0}, {0, 0.5f, 0}, {3.0f, 1, 0}, 1.0f, 2.0f));
}

// A tree between the main camera and the rig's target fades its renderers, draws dithered while
// it does, and comes back once the target has walked clear.
class Fade : public testing::Test {
protected:
    Fade()
    {
        world.camera->transform().SetPosition(Eye);
        // Pitching down 48 degrees aims at the character, as atan(15 / 13.5) is about 48.
        world.camera->transform().SetEulerAngles({48, 0, 0});
        target = &world.scene().CreateObject("CameraTarget");
        target->transform().SetPosition(Character);
        auto& rig = world.camera->sceneObject().AddComponent<CameraRig>();
        rig.target = &target->transform();
        // With this offset a target at Character puts the camera at Eye, and zero smoothing keeps
        // it from lagging when a test moves the target.
        rig.offset = Eye - Character;
        rig.smoothTime = 0.0f;
        tree = &world.scene().CreateObject("Tree");
        tree->transform().SetPosition({0.0f, 0.0f, -1.6f});
        fade = &tree->AddComponent<OccluderFade>();
        // The tree stands at y = 0, so this gives the same 1 m to 4.6 m canopy as the table's
        // first row.
        fade->bottom = 1.0f;
        fade->height = 3.6f;
        fade->radius = 1.35f;
        fade->fadeTime = 0.2f;
        // The renderers sit on children added after the fade component, so the fade has to find
        // them below its own object later.
        for (const char* part : {"Trunk", "Crown"}) {
            SceneObject& child = tree->CreateChild(part);
            parts.push_back(&child.AddComponent<MeshRenderer>());
        }
    }
    void Run(float seconds)
    {
        // At 60 frames a second, 0.1 s is about half of the 0.2 s fade.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) world.engine->RunFrame(1.0f / 60.0f);
    }

    Testing::RenderTestScene world;
    SceneObject* target = nullptr;
    SceneObject* tree = nullptr;
    OccluderFade* fade = nullptr;
    std::vector<MeshRenderer*> parts;
};

TEST_F(Fade, ABlockingTreeFadesOverItsFadeTimeAndReturnsWhenClear)
{
    Run(0.1f);
    EXPECT_LT(fade->coverage(), 1.0f);
    EXPECT_GT(fade->coverage(), fade->fadedCoverage) << "the fade takes its time";
    Run(0.3f);
    EXPECT_FLOAT_EQ(fade->coverage(), fade->fadedCoverage);
    for (MeshRenderer* part : parts) EXPECT_FLOAT_EQ(part->coverage, fade->fadedCoverage);

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    std::uint32_t dithered = 0;
    // One batch can hold several instances, so instances are summed instead of counting batches.
    for (const DrawBatch& batch : frame.views[0].dithered) dithered += batch.instanceCount;
    EXPECT_EQ(dithered, 2u) << "both parts draw dithered";
    std::uint32_t casters = 0;
    for (const DrawBatch& batch : frame.shadow.casters) casters += batch.instanceCount;
    EXPECT_EQ(casters, 2u) << "a faded tree still casts its full shadow";

    // The rig moves the camera along, so the whole sight line shifts to x = 6, well outside the
    // tree's 1.35 m radius.
    target->transform().SetPosition({6.0f, 1.0f, 0.0f});
    Run(0.5f);
    EXPECT_FLOAT_EQ(fade->coverage(), 1.0f);
    for (MeshRenderer* part : parts) EXPECT_FLOAT_EQ(part->coverage, 1.0f);
    builder.Build(world.scene(), frame);
    EXPECT_TRUE(frame.views[0].dithered.empty());
}

TEST_F(Fade, AShrunkNodeBlocksNothingAndADisabledFadeLeavesTheTreeWhole)
{
    Run(0.5f);
    ASSERT_LT(fade->coverage(), 1.0f);
    fade->SetEnabled(false);
    // No frame has run since the disable, so SetEnabled itself must have restored the renderers.
    for (MeshRenderer* part : parts) EXPECT_FLOAT_EQ(part->coverage, 1.0f);
    fade->SetEnabled(true);
    tree->transform().SetLocalScale(glm::vec3(0.0f)); // a felled tree shrinks away
    Run(0.5f);
    EXPECT_FLOAT_EQ(fade->coverage(), 1.0f);
}

TEST_F(Fade, WhereNothingIsDrawnABlockingTreeStaysWhole)
{
    // The tree still blocks the view as in the first test; only the drawn flag differs.
    Screen::Of(world.scene()).SetDrawn(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(fade->coverage(), 1.0f);
    for (MeshRenderer* part : parts) EXPECT_FLOAT_EQ(part->coverage, 1.0f);
}

} // namespace
} // namespace Ostrel::Platform
