/*
 * Turns a camera's fields and pose into matrices and pixel mappings, and keeps the RenderWorld's
 * list of enabled cameras current. Enabling adds the camera with a fresh serial, by which Main and
 * AllCameras order equal depths. The viewport's pixel size gives the aspect, the aspect shapes the
 * projection, and the point and ray conversions go through view and projection combined.
 */
#include "platform/render/Camera.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// A detached camera, or one whose object has no scene, measures against a default Screen.
const Screen& ScreenFor(const Camera& camera)
{
    static const Screen fallback;
    if (!camera.IsAttached()) return fallback;
    const Scene* scene = camera.sceneObject().scene();
    return scene ? Screen::Of(*scene) : fallback;
}

} // namespace

// One pass tracks both candidates; a tagged camera wins whatever its depth, so a tagged one at
// depth 5 beats an untagged one at 0.
Camera* Camera::Main(const Scene& scene)
{
    // Asked by many components every frame: the first in draw order without sorting a copy.
    auto* world = scene.FindModule<RenderWorld>();
    if (!world) return nullptr;
    auto before = [](const Camera* a, const Camera* b) { return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial; };
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* camera : world->cameras()) {
        if (!first || before(camera, first)) first = camera;
        if (camera->sceneObject().CompareTag(MainCameraTag) && (!tagged || before(camera, tagged))) tagged = camera;
    }
    return tagged ? tagged : first;
}

std::vector<Camera*> Camera::AllCameras(const Scene& scene)
{
    auto* world = scene.FindModule<RenderWorld>();
    if (!world) return {};
    std::vector<Camera*> cameras = world->cameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->serial < b->serial;
    });
    return cameras;
}

void Camera::OnEnable()
{
    auto& world = scene().Module<RenderWorld>();
    // Taken anew at each enabling, so a camera switched off and on again draws after others of its
    // depth.
    serial = world.NextSerial();
    world.AddCamera(*this);
}

void Camera::OnDisable()
{
    if (auto* world = scene().FindModule<RenderWorld>()) world->RemoveCamera(*this);
}

int Camera::pixelWidth() const
{
    // At least one pixel, so aspect() never divides by zero when the viewport is empty.
    return std::max(1, static_cast<int>(std::lround(viewport.z * static_cast<float>(ScreenFor(*this).width()))));
}

int Camera::pixelHeight() const
{
    return std::max(1, static_cast<int>(std::lround(viewport.w * static_cast<float>(ScreenFor(*this).height()))));
}

glm::ivec2 Camera::pixelOffset() const
{
    const Screen& screen = ScreenFor(*this);
    return {static_cast<int>(std::lround(viewport.x * static_cast<float>(screen.width()))),
            static_cast<int>(std::lround(viewport.y * static_cast<float>(screen.height())))};
}

float Camera::aspect() const
{
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::viewMatrix() const
{
    // Scale is left out of the pose, so a scaled object does not distort the view.
    const Transform& t = transform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const
{
    // One level only: a source that itself borrows would let two cameras point at each other.
    if (const Camera* source = projectionSource.Get(); source && source != this) return source->OwnProjection();
    return OwnProjection();
}

glm::mat4 Camera::OwnProjection() const
{
    // The planes must stay apart, as the projection divides by their distance: near 0 and far 0
    // become 0.001 and 0.002.
    float nearPlane = std::max(nearClip, 0.001f);
    float farPlane = std::max(farClip, nearPlane + 0.001f);
    if (orthographic) {
        float halfHeight = orthographicSize;
        float halfWidth = halfHeight * aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect(), nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel) const
{
    glm::vec2 offset(pixelOffset());
    glm::vec2 size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    // Pixel y grows downwards and clip y upwards, hence the flip: on a full 1920 by 1080 viewport,
    // pixel (1440, 270) gives (0.5, 0.5).
    glm::vec2 ndc((pixel.x - offset.x) / size.x * 2.0f - 1.0f, 1.0f - (pixel.y - offset.y) / size.y * 2.0f);
    glm::mat4 inverse = glm::inverse(viewProjectionMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
    return Ray{from, glm::normalize(to - from)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const { return Mapping().ToScreen(world); }

Camera::ScreenMapping Camera::Mapping() const
{
    ScreenMapping m;
    m.viewProjection = viewProjectionMatrix();
    m.offset = glm::vec2(pixelOffset());
    m.size = glm::vec2(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    m.eye = transform().position();
    m.forward = transform().forward();
    return m;
}

glm::vec3 Camera::ScreenMapping::ToScreen(glm::vec3 world) const
{
    glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Only a w close to zero is replaced, to keep the divide finite. Behind a perspective camera w
    // stays negative, so x and y come out mirrored and callers must check the sign of z.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    float along = glm::dot(world - eye, forward);
    return {offset.x + (ndc.x + 1.0f) * 0.5f * size.x, offset.y + (1.0f - ndc.y) * 0.5f * size.y, along};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const
{
    Ray ray = ScreenPointToRay({screen.x, screen.y});
    glm::vec3 forward = transform().forward();
    // The ray starts on the near plane, already that far ahead, so the near distance comes off z.
    if (orthographic) return ray.origin + forward * (screen.z - std::max(nearClip, 0.001f));
    glm::vec3 eye = transform().position();
    float along = glm::dot(ray.direction, forward);
    // The distance z runs along forward, not along the ray: with z 10 and a cosine of 0.8, the
    // point lies 12.5 along the ray.
    return eye + ray.direction * (screen.z / std::max(along, 1e-6f));
}

} // namespace Ostrel::Platform
