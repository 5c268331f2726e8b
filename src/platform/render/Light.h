#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/reflect/EnumInfo.h"

#include <array>
#include <string_view>

namespace Ostrel::Platform {

enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
    static constexpr std::string_view typeName = "LightType";
    static constexpr std::array<std::string_view, 2> names{"directional", "point"};
};

// A directional light shines along its transform's forward; a point light from its position out to
// `range`. The sun (RenderSettings::sun, else the brightest enabled directional light) casts the
// shadows; the nearest point lights to the main camera light the scene.
class Light : public Component {
    OSTREL_TYPE(Light)
public:
    static constexpr int MaxPointLights = 8;

    template <class V>
    void Fields(V& v)
    {
        v("lightType", type); // "type" names the component in scene files
        v("color", color);
        v("intensity", intensity);
        v("range", range);
        v("shadows", shadows);
    }

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f; // point lights: metres to where the light fades out
    bool shadows = true; // directional lights only

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Ostrel::Platform
