#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/render/Ray.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

class Scene;

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::string_view typeName = "CameraClearFlags";
    static constexpr std::array<std::string_view, 3> names{"skybox", "solidColor", "depthOnly"};
};

// A view into the scene. Cameras draw in order of depth (lowest first), each into its viewport;
// one with DepthOnly clears only depth, so it draws over the cameras before it (the see-through
// character camera). Screen points are pixels with the origin at the top-left, y down, like the
// window's mouse and touch events and the UI.
class Camera : public Component {
    OSTREL_TYPE(Camera)
public:
    static constexpr std::string_view MainCameraTag = "MainCamera";

    template <class V>
    void Fields(V& v)
    {
        v("fieldOfView", fieldOfView);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("nearClip", nearClip);
        v("farClip", farClip);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("viewport", viewport);
        v("projectionSource", projectionSource);
    }

    float fieldOfView = 60.0f;      // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, metres
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f;             // draw order, lowest first
    unsigned cullingMask = 0xFFFFFFFFu; // bit n: draw objects on layer n
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height as fractions of the screen; y from the top
    // When set, this camera projects exactly as that one does (its field of view, clip planes,
    // orthographic size and aspect, as they are at draw time): an overlay drawn from the same pose
    // then lines up with the image under it, whatever adapted the other camera to the screen.
    Ref<Camera> projectionSource;

    // The enabled camera tagged MainCamera, else the enabled camera of lowest depth; null if none.
    static Camera* Main(const Scene& scene);
    // Enabled cameras of the scene in draw order (depth, then the order they were enabled).
    static std::vector<Camera*> AllCameras(const Scene& scene);

    // Size of this camera's viewport on the current screen.
    int pixelWidth() const;
    int pixelHeight() const;
    // Top-left pixel of the viewport on the screen.
    glm::ivec2 pixelOffset() const;
    float aspect() const;

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // Through a screen pixel (top-left origin), from the near plane, in world space.
    Ray ScreenPointToRay(glm::vec2 pixel) const;
    // x, y: screen pixels (top-left origin); z: distance in front of the camera along its forward
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The camera's screen mapping as it is now, for projecting many points in a row (a pointer per
    // creature) without working the matrices out again for each; ToScreen is WorldToScreenPoint.
    struct ScreenMapping {
        glm::mat4 viewProjection{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        glm::vec3 eye{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec3 ToScreen(glm::vec3 world) const;
    };
    ScreenMapping Mapping() const;
    // Inverse of WorldToScreenPoint: pixel x, y and a distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    void OnEnable() override;
    void OnDisable() override;

    // Order of enabling, a tie-breaker for equal depths.
    std::uint64_t enableSerial() const { return serial; }

private:
    glm::mat4 OwnProjection() const;

    std::uint64_t serial = 0;
};

} // namespace Ostrel::Platform
