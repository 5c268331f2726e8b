/*
 * Works out the ambient colours and ties the settings component to its scene's RenderWorld.
 * Enabling registers it there and then bakes the sky colours; Of asks the same world which
 * settings count.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

namespace Ostrel::Platform {

namespace {
Color Scaled(const Color& c, float k)
{
    return {c.r * k, c.g * k, c.b * k, c.a};
}
} // namespace

// Intensity is applied on reading, so changing it needs no new bake, even in skybox mode.
std::array<Color, 3> RenderSettings::ambientColors() const
{
    if (ambientMode == AmbientMode::Skybox)
        return {Scaled(bakedAmbient[0], ambientIntensity), Scaled(bakedAmbient[1], ambientIntensity),
                Scaled(bakedAmbient[2], ambientIntensity)};
    return {Scaled(ambientSkyColor, ambientIntensity), Scaled(ambientEquatorColor, ambientIntensity),
            Scaled(ambientGroundColor, ambientIntensity)};
}

// Bakes whatever the ambient mode is, so a later switch to skybox mode finds colours from the last
// refresh.
void RenderSettings::RefreshEnvironment()
{
    SkyMaterial sky = currentSky();
    bakedAmbient = {sky.topColor, sky.horizonColor, sky.groundColor};
    ++version;
}

RenderSettings& RenderSettings::Of(Scene& scene)
{
    return scene.Module<RenderWorld>().settings();
}

void RenderSettings::OnEnable()
{
    scene().Module<RenderWorld>().AddSettings(*this);
    RefreshEnvironment();
}

// The lookup can yield null, and then there is no list to leave.
void RenderSettings::OnDisable()
{
    if (auto* world = scene().FindModule<RenderWorld>()) world->RemoveSettings(*this);
}

} // namespace Ostrel::Platform
