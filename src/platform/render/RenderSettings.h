#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/render/Light.h"
#include "platform/render/SkyMaterial.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel::Platform {

class Scene;

enum class AmbientMode { Color, Skybox };

template <>
struct EnumNames<AmbientMode> {
    static constexpr std::string_view typeName = "AmbientMode";
    static constexpr std::array<std::string_view, 2> names{"color", "skybox"};
};

// The scene's environment: fog, ambient light, the sky and the sun. One per scene (the first
// enabled one counts; a scene without one gets defaults). Fog, sky and colour-mode ambient take
// effect on the next frame they are changed; skybox-mode ambient is taken from the sky only by
// RefreshEnvironment(), as baking it is the costly part on a phone.
class RenderSettings : public Component {
    OSTREL_TYPE(RenderSettings)
public:
    template <class V>
    void Fields(V& v)
    {
        v("fog", fog);
        v("fogColor", fogColor);
        v("fogStart", fogStart);
        v("fogEnd", fogEnd);
        v("ambientMode", ambientMode);
        v("ambientSkyColor", ambientSkyColor);
        v("ambientEquatorColor", ambientEquatorColor);
        v("ambientGroundColor", ambientGroundColor);
        v("ambientIntensity", ambientIntensity);
        v("skyboxFrom", skyboxFrom);
        v("skyboxTo", skyboxTo);
        v("skyboxBlend", skyboxBlend);
        v("sun", sun);
        v("shadowDistance", shadowDistance);
        v("shadowStrength", shadowStrength);
        v("shadowResolution", shadowResolution);
    }

    bool fog = true;
    Color fogColor{0.7f, 0.8f, 0.9f, 1.0f};
    float fogStart = 30.0f; // metres from the camera
    float fogEnd = 120.0f;

    AmbientMode ambientMode = AmbientMode::Color;
    // Hemispheric ambient: sky colour on faces pointing up, equator sideways, ground down.
    Color ambientSkyColor{0.55f, 0.6f, 0.7f, 1.0f};
    Color ambientEquatorColor{0.45f, 0.45f, 0.45f, 1.0f};
    Color ambientGroundColor{0.3f, 0.28f, 0.25f, 1.0f};
    float ambientIntensity = 1.0f;

    // The sky shown is skyboxFrom blended towards skyboxTo by skyboxBlend (0..1): night to day.
    SkyMaterial skyboxFrom;
    SkyMaterial skyboxTo;
    float skyboxBlend = 1.0f;

    Ref<Light> sun; // null: the brightest enabled directional light
    float shadowDistance = 45.0f; // metres from the camera that shadows cover
    float shadowStrength = 0.75f; // 0: no darkening, 1: shadowed faces get ambient only
    int shadowResolution = 1024;  // texels along a side of the shadow map (256..4096)

    SkyMaterial currentSky() const { return SkyMaterial::Lerp(skyboxFrom, skyboxTo, skyboxBlend); }
    // The ambient colours the renderer uses now (sky, equator, ground), intensity applied.
    std::array<Color, 3> ambientColors() const;

    // Applies the sky to skybox-mode ambient and counts a change of environment.
    void RefreshEnvironment();
    std::uint64_t environmentVersion() const { return version; }

    // The scene's settings: the first enabled RenderSettings, else defaults owned by the scene's
    // render world (changes to those stick for the scene's life).
    static RenderSettings& Of(Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<Color, 3> bakedAmbient{Color{0.55f, 0.6f, 0.7f, 1.0f}, Color{0.45f, 0.45f, 0.45f, 1.0f},
                                      Color{0.3f, 0.28f, 0.25f, 1.0f}};
    std::uint64_t version = 0;
};

} // namespace Ostrel::Platform
