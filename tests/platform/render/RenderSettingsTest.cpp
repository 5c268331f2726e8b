/*
 * Checks when changes to RenderSettings take effect. Skybox ambient is baked by RefreshEnvironment
 * and stays as it is until the next refresh, while the current sky and the colour ambient follow
 * their fields at once. RenderSettings::Of gives the scene's enabled component or, without one, a
 * default object that keeps its edits.
 */
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

using namespace Ostrel::Platform;

namespace {

TEST(RenderSettings, SkyboxAmbientFollowsTheSkyOnlyWhenTheEnvironmentIsRefreshed)
{
    Scene scene;
    auto& settings = scene.CreateObject("Environment").AddComponent<RenderSettings>();
    settings.ambientMode = AmbientMode::Skybox;
    settings.skyboxFrom.topColor = Color(0, 0, 0.2f);   // night
    settings.skyboxTo.topColor = Color(0.4f, 0.6f, 1);  // day
    settings.skyboxBlend = 0.0f;
    settings.RefreshEnvironment();
    EXPECT_FLOAT_EQ(settings.ambientColors()[0].b, 0.2f);

    std::uint64_t version = settings.environmentVersion();
    // A blend of 1 selects skyboxTo entirely, yet the baked blue must stay at the night sky's 0.2.
    settings.skyboxBlend = 1.0f;
    EXPECT_FLOAT_EQ(settings.ambientColors()[0].b, 0.2f) << "a blend alone bakes nothing";
    EXPECT_FLOAT_EQ(settings.currentSky().topColor.g, 0.6f) << "while the sky itself shows it at once";
    settings.RefreshEnvironment();
    EXPECT_FLOAT_EQ(settings.ambientColors()[0].g, 0.6f);
    // The version grows with a refresh, so a reader can tell that the ambient was baked anew.
    EXPECT_GT(settings.environmentVersion(), version);
}

TEST(RenderSettings, ColourAmbientAppliesAtOnceWithItsIntensity)
{
    Scene scene;
    auto& settings = scene.CreateObject("Environment").AddComponent<RenderSettings>();
    settings.ambientSkyColor = Color(0.5f, 0.5f, 0.5f);
    settings.ambientIntensity = 2.0f;
    // 0.5 times the intensity of 2 gives 1, with no refresh in between.
    EXPECT_FLOAT_EQ(settings.ambientColors()[0].r, 1.0f);
}

TEST(RenderSettings, ASceneWithoutOneHasDefaultsThatStick)
{
    Scene scene;
    RenderSettings& defaults = RenderSettings::Of(scene);
    defaults.fogEnd = 77.0f;
    EXPECT_EQ(RenderSettings::Of(scene).fogEnd, 77.0f);
    auto& own = scene.CreateObject("Environment").AddComponent<RenderSettings>();
    EXPECT_EQ(&RenderSettings::Of(scene), &own);
    own.SetEnabled(false);
    // The same address comes back, so the defaults outlast the time in which a component replaced
    // them.
    EXPECT_EQ(&RenderSettings::Of(scene), &defaults);
}

} // namespace
