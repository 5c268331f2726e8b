#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel::Platform {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::string_view typeName = "CanvasRenderMode";
    static constexpr std::array<std::string_view, 2> names{"screenSpace", "worldSpace"};
};

// The root of a tree of UI objects, drawn over the 3D scene.
//
// Screen space: the canvas is `referenceHeight` units tall whatever the window, so a layout made
// for one screen height scales to any other; its width follows the aspect ratio. The canvas
// object's own transform is not used.
//
// World space: the canvas lies in the XY plane of its object, one canvas unit per metre of its
// lossy scale (a scale of 0.01 makes 100 units a metre). With `faceCamera` it turns to face the
// camera every frame (health bars, floating labels). Its rectangle is the UiRect of its object
// (none: a point at the object). World-space canvases draw behind screen-space ones, farthest
// first, and take no pointer presses.
class Canvas : public Component {
    OSTREL_TYPE(Canvas)
public:
    template <class V>
    void Fields(V& v)
    {
        v("renderMode", renderMode);
        v("referenceHeight", referenceHeight);
        v("sortOrder", sortOrder);
        v("faceCamera", faceCamera);
        v("constantScreenSize", constantScreenSize);
        v("fullScale", fullScale);
    }

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    float referenceHeight = 1080.0f;
    int sortOrder = 0; // screen space: higher draws later, on top
    bool faceCamera = true;
    // World space: ignore the object's scale and size the canvas by its distance to the camera, so
    // that `referenceHeight` canvas units span the screen's short side: a price reads at the same
    // pixel size near or far, in landscape or portrait.
    bool constantScreenSize = false;
    // With constantScreenSize: the object scale at which the canvas is drawn at full size. Scale
    // below it still shrinks the canvas, so pop-in tweens and hiding at scale 0 keep working.
    float fullScale = 0.01f;

    void OnEnable() override;
    void OnDisable() override;

    std::uint64_t enableSerial() const { return serial; }

private:
    std::uint64_t serial = 0;
};

} // namespace Ostrel::Platform
