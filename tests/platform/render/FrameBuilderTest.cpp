/*
 * Checks how FrameBuilder turns a scene into a RenderFrame: one view per camera with opaque and
 * transparent batches, lists of shadow casters, lights, and the environment. Batches hold no
 * instances themselves; they name a range, firstInstance and instanceCount, in the frame's shared
 * instances array. Tests fill a RenderTestScene, which brings a camera and a sun, call Build and
 * inspect the frame. The shadow layer tests call Build repeatedly on the same builder, because its
 * split into still and moving casters depends on the frames before.
 */
#include "RenderTestScene.h"

#include "platform/core/Log.h"
#include "platform/render/CountingBackend.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

using namespace Ostrel::Platform;
using Ostrel::Platform::Testing::RenderTestScene;

namespace {

// Adds up the objects drawn, whatever their grouping, so a test can check what was culled without
// depending on how batches were formed.
std::size_t Instances(const std::vector<DrawBatch>& batches)
{
    std::size_t n = 0;
    for (const auto& b : batches) n += b.instanceCount;
    return n;
}

// Where an instance stands: the translation column of its model rows.
glm::vec3 PositionOf(const InstanceData& instance)
{
    return {instance.row0.w, instance.row1.w, instance.row2.w};
}

TEST(FrameBuilder, AThousandObjectsOfSixMeshesCostAFewDozenDrawCalls)
{
    RenderTestScene world;
    const char* meshes[] = {"box", "sphere", "cylinder", "cone", "capsule", "plane"};
    // Lays out a grid 40 wide and 25 deep in front of the camera: i = 999 stands at x = 39 - 20 =
    // 19, z = 5 + 24 = 29.
    for (int i = 0; i < 1000; ++i)
        world.Add(meshes[i % 6], {static_cast<float>(i % 40) - 20.0f, 0.0f, 5.0f + static_cast<float>(i / 40)});
    // The + 2 below steps over the roots that precede the added objects, so i = 999 reads index
    // 1001. Another root created earlier in RenderTestScene would shift which objects are
    // coloured.
    for (int i = 0; i < 1000; i += 3) // materials differ: they still share a batch
        world.scene().roots()[static_cast<std::size_t>(i + 2)]->GetComponent<MeshRenderer>()->material.color = Color(1, 0, 0);

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    ASSERT_EQ(frame.views.size(), 1u);
    EXPECT_EQ(frame.views[0].opaque.size(), 6u) << "one batch per mesh";
    EXPECT_TRUE(frame.shadow.enabled);
    EXPECT_LE(frame.shadow.casters.size(), 6u);
    EXPECT_LE(frame.DrawCallCount(), 24u);
    CountingBackend backend;
    backend.Submit(frame);
    // The view can draw at most the 1000 objects, so a larger count needs the shadow pass as well.
    EXPECT_GT(backend.LastStats().instances, 1000u) << "the view and the shadow map both draw";
}

TEST(FrameBuilder, CullsByFrustumLayerAndEnabledFlag)
{
    RenderTestScene world;
    world.Add("box", {0, 0, 10});
    world.Add("box", {0, 0, -10});        // behind the camera
    world.Add("box", {500, 0, 10});       // far off to the side
    world.Add("box", {0, 0, 2000});       // past the far plane
    world.Add("box", {0, 1, 10}, 9);      // on a layer the camera ignores
    MeshRenderer& hidden = world.Add("box", {0, 2, 10});
    hidden.SetEnabled(false);
    // Clears bit 9 and leaves the other layers visible, which drops the box on layer 9 alone.
    world.camera->cullingMask = ~(1u << 9);

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    ASSERT_EQ(Instances(frame.views[0].opaque), 1u);
    EXPECT_EQ(PositionOf(frame.instances[frame.views[0].opaque[0].firstInstance]), glm::vec3(0, 0, 10));

    hidden.SetEnabled(true);
    world.camera->cullingMask = 0xFFFFFFFFu;
    // Builds into the same frame again: the count of 3 holds only if the earlier contents are
    // replaced and not added to. The boxes behind, beside and beyond the view stay culled, since
    // neither the mask nor the flag affects them.
    builder.Build(world.scene(), frame);
    EXPECT_EQ(Instances(frame.views[0].opaque), 3u);
}

TEST(FrameBuilder, TransparentObjectsDrawBackToFrontAfterOpaqueOnes)
{
    RenderTestScene world;
    world.Add("box", {0, 0, 5}, 0, 0.5f);
    world.Add("sphere", {0, 0, 30}, 0, 0.5f);
    world.Add("box", {0, 0, 20}, 0, 0.5f);
    world.Add("box", {0, 0, 25}, 0, 0.5f);
    world.Add("box", {0, 0, 10});

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    const ViewPass& view = frame.views[0];
    EXPECT_EQ(Instances(view.opaque), 1u);
    // Reads the instances in the order they are drawn: batch by batch, then by position within
    // each range.
    std::vector<float> depths;
    for (const auto& batch : view.transparent)
        for (std::uint32_t i = 0; i < batch.instanceCount; ++i)
            depths.push_back(PositionOf(frame.instances[batch.firstInstance + i]).z);
    EXPECT_EQ(depths, (std::vector<float>{30, 25, 20, 5}));
    // Sorted by depth, the sphere at 30 comes first and the boxes at 25, 20 and 5 follow in one
    // run. A batch may join only neighbours in that order; a box behind the sphere would need a
    // third batch.
    EXPECT_EQ(view.transparent.size(), 2u) << "neighbours of one mesh share a batch";
    for (const auto& batch : frame.shadow.casters)
        for (std::uint32_t i = 0; i < batch.instanceCount; ++i)
            EXPECT_EQ(PositionOf(frame.instances[batch.firstInstance + i]).z, 10.0f) << "transparent objects cast no shadow";
}

TEST(FrameBuilder, EachCameraIsAViewInDepthOrderWithItsOwnMask)
{
    RenderTestScene world;
    world.Add("box", {0, 0, 10});
    world.Add("sphere", {0, 0, 8}, 9);
    SceneObject& overlayObject = world.scene().CreateObject("Overlay camera");
    Camera& overlay = overlayObject.AddComponent<Camera>();
    overlay.depth = 1.0f;
    overlay.clearFlags = CameraClearFlags::DepthOnly;
    // The two masks are complements, so each object appears in exactly one view: the box in the
    // main camera's, the sphere on layer 9 in the overlay's.
    overlay.cullingMask = 1u << 9;
    world.camera->cullingMask = ~(1u << 9);

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[1].clearFlags, CameraClearFlags::DepthOnly);
    ASSERT_EQ(frame.views[0].opaque.size(), 1u);
    ASSERT_EQ(frame.views[1].opaque.size(), 1u);
    EXPECT_EQ(frame.views[0].opaque[0].mesh->name(), "box");
    EXPECT_EQ(frame.views[1].opaque[0].mesh->name(), "sphere");
    std::set<std::string> casters;
    for (const auto& batch : frame.shadow.casters) casters.insert(batch.mesh->name());
    EXPECT_EQ(casters, (std::set<std::string>{"box", "sphere"})) << "a layer hidden from the main camera still casts";
}

TEST(FrameBuilder, EnvironmentComesFromRenderSettingsAndTheSun)
{
    RenderTestScene world;
    SceneObject& settingsObject = world.scene().CreateObject("Environment");
    auto& settings = settingsObject.AddComponent<RenderSettings>();
    settings.fogColor = Color(0.1f, 0.2f, 0.3f);
    settings.fogStart = 5.0f;
    settings.fogEnd = 50.0f;
    settings.skyboxFrom.topColor = Color(0, 0, 0);
    settings.skyboxTo.topColor = Color(1, 1, 1);
    // A quarter of the way from 0 to 1, so the top colour's red comes out as 0.25.
    settings.skyboxBlend = 0.25f;
    world.sun->intensity = 2.0f;
    EXPECT_EQ(&RenderSettings::Of(world.scene()), &settings);

    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    EXPECT_TRUE(frame.fog);
    EXPECT_EQ(frame.fogColor, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(frame.sky.topColor.r, 0.25f);
    EXPECT_TRUE(frame.sunEnabled);
    EXPECT_NEAR(glm::dot(frame.sunDirection, world.sun->transform().forward()), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(frame.sunColor.r, world.sun->color.r * 2.0f);

    // Without a sun there is nothing to cast the shadow map from, so shadows go off along with it.
    world.sun->SetEnabled(false);
    builder.Build(world.scene(), frame);
    EXPECT_FALSE(frame.sunEnabled);
    EXPECT_FALSE(frame.shadow.enabled);
}

// The shadow map's still layer may be kept while nothing in it would change: a caster that moves
// leaves it for the moving layer (its old shadow must go, so the still layer changes), and joins it
// again once it has stood still for half a second (a thing that stirs now and then would otherwise
// redraw the whole map each time).
TEST(FrameBuilder, ShadowCastersSplitIntoAStillLayerThatChangesOnlyWhenItsCastersDo)
{
    RenderTestScene world;
    world.Add("box", {0, 0, 10});
    MeshRenderer& walker = world.Add("sphere", {2, 0, 10});
    FrameBuilder builder;
    RenderFrame frame;
    // Runs one frame and returns the still caster count, the moving caster count and whether the
    // still layer must be redrawn. Every call advances the builder's history, so an added or
    // removed call shifts the expectations after it.
    auto build = [&] {
        builder.Build(world.scene(), frame);
        return std::make_tuple(Instances(frame.shadow.casters), Instances(frame.shadow.movingCasters),
                               frame.shadow.stillChanged);
    };
    EXPECT_EQ(build(), std::make_tuple(2u, 0u, true)) << "the first frame draws everything still";
    EXPECT_EQ(build(), std::make_tuple(2u, 0u, false));
    walker.transform().SetPosition({2.5f, 0, 10});
    EXPECT_EQ(build(), std::make_tuple(1u, 1u, true));
    walker.transform().SetPosition({3.0f, 0, 10});
    EXPECT_EQ(build(), std::make_tuple(1u, 1u, false)) << "a caster that keeps moving leaves the still layer alone";
    // Standing still is counted in builds: 29 unchanged ones keep the walker in the moving layer
    // and the 30th returns it. The loop's counter hides the RenderFrame of the same name here, but
    // build still refers to the outer one.
    for (int frame = 1; frame < 30; ++frame) ASSERT_EQ(build(), std::make_tuple(1u, 1u, false)) << "stopped " << frame;
    EXPECT_EQ(build(), std::make_tuple(2u, 0u, true)) << "it settled: back in the still layer";
    EXPECT_EQ(build(), std::make_tuple(2u, 0u, false));
    walker.SetEnabled(false);
    EXPECT_EQ(build(), std::make_tuple(1u, 0u, true)) << "a caster gone takes its shadow with it";
}

// While the still layer is kept, a moving caster redraws a patch of the map: the still casters
// that reach into it come along, those far off do not.
TEST(FrameBuilder, AMovingCasterBringsOnlyTheStillCastersNearItIntoItsPatch)
{
    RenderTestScene world;
    world.Add("box", {2, 0, 10});
    world.Add("box", {-12, 0, 30});
    MeshRenderer& walker = world.Add("sphere", {1, 0, 10});
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    // The first build draws the whole still layer; the second finds it unchanged, which gives the
    // baseline of an empty patch.
    builder.Build(world.scene(), frame);
    EXPECT_EQ(frame.shadow.patch.z, 0) << "nothing moves";
    // Two moves are needed: the first takes the walker out of the still layer and so changes it,
    // and only the second meets a kept layer and yields a patch. The box at x = 2 reaches into
    // that patch, the one at x = -12 does not.
    walker.transform().SetPosition({1.2f, 0, 10});
    builder.Build(world.scene(), frame);
    walker.transform().SetPosition({1.4f, 0, 10});
    builder.Build(world.scene(), frame);
    ASSERT_FALSE(frame.shadow.stillChanged);
    EXPECT_GT(frame.shadow.patch.z, 0);
    EXPECT_EQ(Instances(frame.shadow.patchCasters), 1u);
    ASSERT_EQ(Instances(frame.shadow.movingCasters), 1u);
    // The patch holds the walker's square now and last frame's: stepping back gives the same one.
    const glm::ivec4 patch = frame.shadow.patch;
    walker.transform().SetPosition({1.2f, 0, 10});
    builder.Build(world.scene(), frame);
    EXPECT_EQ(frame.shadow.patch, patch);
}

// A ground shares its mesh with small things standing on it, yet draws after them, so the depth
// test spares the ground's pixels they cover.
TEST(FrameBuilder, ABroadGroundDrawsAfterTheSmallThingsOnIt)
{
    RenderTestScene world;
    MeshRenderer& ground = world.Add("box", {0, -0.5f, 40});
    ground.transform().SetLocalScale({80, 1, 80});
    // Small boxes at x = -2, 0 and 2, with z = 12, 20 and 28, all above the ground.
    for (int i = 0; i < 3; ++i) world.Add("box", {static_cast<float>(i * 2 - 2), 0.5f, 12.0f + static_cast<float>(i * 8)});
    world.Add("sphere", {0, 0.5f, 60});
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    const auto& opaque = frame.views[0].opaque;
    // Grouping by mesh alone would give two batches. The third is the ground, split from the three
    // small boxes so that it can go last; 3 + 1 + 1 makes the five instances.
    ASSERT_EQ(opaque.size(), 3u);
    EXPECT_EQ(opaque.back().mesh->name(), "box");
    EXPECT_EQ(opaque.back().instanceCount, 1u) << "the ground alone, last";
    EXPECT_EQ(Instances(opaque), 5u);
}

// Batches carry what their instances need from the shader; a point light's reach marks only what
// it can light.
TEST(FrameBuilder, BatchesCarryTheirShading)
{
    RenderTestScene world;
    MeshRenderer& plain = world.Add("box", {-6, 0, 10});
    MeshRenderer& glowing = world.Add("box", {6, 0, 10});
    glowing.material.unlit = true;
    MeshRenderer& faceted = world.Add("sphere", {0, 0, 30});
    faceted.flatShaded = true;
    faceted.receiveShadows = false;
    SceneObject& lamp = world.scene().CreateObject("Lamp");
    lamp.transform().SetPosition({-6, 1, 10});
    auto& light = lamp.AddComponent<Light>();
    light.type = LightType::Point;
    // The lamp is 1 above the plain box and 12 to the side of the glowing one, so a range of 3
    // reaches only the first. The sphere, 20 further back, is out of reach too.
    light.range = 3.0f;
    plain.flatShaded = true; // a box is faceted already
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    // A multiset, because two batches share the name box and their order is not what is tested.
    std::multiset<std::pair<std::string, int>> seen;
    for (const auto& batch : frame.views[0].opaque) seen.emplace(batch.mesh->name(), batch.shading);
    // The plain box carries no Faceted flag even with flatShaded set, and the unlit box carries
    // neither shadow nor light flags.
    std::multiset<std::pair<std::string, int>> expected{
        {"box", Shading::ReceivesShadow | Shading::PointLit}, {"box", Shading::Unlit}, {"sphere", Shading::Faceted}};
    EXPECT_EQ(seen, expected);
}

TEST(FrameBuilder, OnlyTheNearestPointLightsAreKept)
{
    RenderTestScene world;
    for (int i = 0; i < 12; ++i) {
        SceneObject& object = world.scene().CreateObject("Lamp");
        object.transform().SetPosition({0, 0, static_cast<float>(i * 10)});
        auto& light = object.AddComponent<Light>();
        light.type = LightType::Point;
        light.range = 5.0f;
    }
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    ASSERT_EQ(frame.pointLights.size(), static_cast<std::size_t>(Light::MaxPointLights));
    // Lamps stand at z = 0, 10 and so on up to 110, so the bound admits the eight from 0 to 70.
    // Raising Light::MaxPointLights above eight would need a larger bound.
    for (const auto& light : frame.pointLights) EXPECT_LT(light.position.z, 80.0f);
}

TEST(FrameBuilder, AnUnknownMeshIsLoggedOnceAndDrawsNothing)
{
    RenderTestScene world;
    world.Add("teapot", {0, 0, 10});
    // Capturing starts before the first Build, which is the one expected to log; the second, with
    // the same builder, must add nothing.
    ScopedLogCapture log;
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    builder.Build(world.scene(), frame);
    EXPECT_TRUE(frame.views[0].opaque.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("teapot"));
}

TEST(FrameBuilder, LiveParticlesAreDrawnAsSmallMeshes)
{
    RenderTestScene world;
    SceneObject& emitter = world.scene().CreateObject("Sparks");
    emitter.transform().SetPosition({0, 0, 10});
    auto& particles = emitter.AddComponent<ParticleSystem>();
    // Keeps the system from starting by itself, so the five particles emitted by hand are the ones
    // counted.
    particles.playOnAwake = false;
    particles.Emit(5);
    FrameBuilder builder;
    RenderFrame frame;
    builder.Build(world.scene(), frame);
    EXPECT_EQ(Instances(frame.views[0].opaque), 5u);
    // Particles are drawn in the view but stay out of the shadow map.
    EXPECT_TRUE(frame.shadow.casters.empty());
}

} // namespace
