#include "platform/render/FrameBuilder.h"

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/DisplayOptions.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/ShadowFit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

constexpr std::uint64_t FnvBasis = 1469598103934665603ull;

// FNV-1a over the bytes of a value.
std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

glm::vec3 Rgb(const Color& c, float k = 1.0f)
{
    return glm::vec3(c.r, c.g, c.b) * k;
}

float MaxScale(const glm::mat4& m)
{
    float sx = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
    float sy = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
    float sz = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
    return std::sqrt(std::max({sx, sy, sz}));
}

// The texels of the shadow map a caster's bounding sphere covers (the sun's projection is
// orthographic: a square), with a texel to spare on each side for the rasteriser's rounding.
glm::ivec4 MapSquare(const glm::mat4& lightViewProjection, float mapRadius, int resolution, glm::vec3 center,
                     float radius)
{
    glm::vec2 at(lightViewProjection * glm::vec4(center, 1.0f));
    float reach = radius / std::max(mapRadius, 1e-6f);
    auto texel = [&](float clip, float slack) {
        float t = std::floor((clip * 0.5f + 0.5f) * static_cast<float>(resolution) + slack);
        return static_cast<int>(std::clamp(t, 0.0f, static_cast<float>(resolution)));
    };
    int x0 = texel(at.x - reach, -1.0f), y0 = texel(at.y - reach, -1.0f);
    int x1 = texel(at.x + reach, 2.0f), y1 = texel(at.y + reach, 2.0f);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest rectangle holding both; an empty one (no width) holds nothing.
glm::ivec4 Union(const glm::ivec4& a, const glm::ivec4& b)
{
    if (a.z <= 0) return b;
    if (b.z <= 0) return a;
    glm::ivec2 low = glm::min(glm::ivec2(a), glm::ivec2(b));
    glm::ivec2 high = glm::max(glm::ivec2(a.x + a.z, a.y + a.w), glm::ivec2(b.x + b.z, b.y + b.w));
    return {low, high - low};
}

bool Overlap(const glm::ivec4& a, const glm::ivec4& b)
{
    return a.z > 0 && b.z > 0 && a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

Light* PickSun(RenderWorld& world, RenderSettings& settings)
{
    if (Light* chosen = settings.sun.Get()) return chosen->isActiveAndEnabled() ? chosen : nullptr;
    Light* best = nullptr;
    for (Light* light : world.lights())
        if (light->type == LightType::Directional && (!best || light->intensity > best->intensity)) best = light;
    return best;
}

} // namespace

void FrameBuilder::Build(Scene& scene, RenderFrame& frame)
{
    frame.Clear();
    RenderWorld& world = scene.Module<RenderWorld>();
    RenderSettings& settings = world.settings();
    const Screen& screen = Screen::Of(scene);
    frame.screenWidth = screen.width();
    frame.screenHeight = screen.height();

    // Environment.
    auto ambient = settings.ambientColors();
    frame.ambientSky = Rgb(ambient[0]);
    frame.ambientEquator = Rgb(ambient[1]);
    frame.ambientGround = Rgb(ambient[2]);
    frame.fog = settings.fog && settings.fogEnd > settings.fogStart;
    frame.fogColor = Rgb(settings.fogColor);
    frame.fogStart = settings.fogStart;
    frame.fogEnd = settings.fogEnd;
    frame.sky = settings.currentSky();
    frame.shadowStrength = std::clamp(settings.shadowStrength, 0.0f, 1.0f);
    Light* sun = PickSun(world, settings);
    frame.sunEnabled = sun != nullptr && sun->intensity > 0.0f;
    if (sun) {
        frame.sunDirection = sun->transform().forward();
        frame.sunColor = Rgb(sun->color, sun->intensity);
    }

    std::vector<Camera*> cameras = Camera::AllCameras(scene);
    Camera* main = Camera::Main(scene);

    glm::vec3 lightFocus = main ? main->transform().position() : glm::vec3(0.0f);
    for (Light* light : world.lights()) {
        if (light->type != LightType::Point || light->intensity <= 0.0f) continue;
        frame.pointLights.push_back(PointLightData{light->transform().position(), std::max(light->range, 0.01f),
                                                   Rgb(light->color, light->intensity)});
    }
    if (frame.pointLights.size() > static_cast<std::size_t>(Light::MaxPointLights)) {
        auto nearer = [&](const PointLightData& a, const PointLightData& b) {
            return glm::distance(a.position, lightFocus) - a.range < glm::distance(b.position, lightFocus) - b.range;
        };
        std::nth_element(frame.pointLights.begin(), frame.pointLights.begin() + Light::MaxPointLights - 1,
                         frame.pointLights.end(), nearer);
        frame.pointLights.resize(Light::MaxPointLights);
    }

    Gather(scene);
    ShadeCandidates(frame.pointLights);

    // Shadow casters, fitted to the main camera.
    // A bare scene (renderer tests) draws with its own shadow settings.
    const DisplayOptions* display = scene.engine() ? &scene.services().Get<DisplayOptions>() : nullptr;
    const bool shadowsWanted = !display || display->shadows;
    if (shadowsWanted && frame.sunEnabled && sun->shadows && main && frame.shadowStrength > 0.0f) {
        const int size = display && display->shadowMapSize > 0 ? display->shadowMapSize : settings.shadowResolution;
        frame.shadow.resolution = std::clamp(size, 256, 4096);
        ShadowFit fit;
        fit.eye = main->transform().position();
        fit.forward = main->transform().forward();
        fit.verticalFov = main->fieldOfView;
        fit.aspect = main->aspect();
        fit.nearClip = main->nearClip;
        fit.shadowDistance = std::min(settings.shadowDistance, main->farClip);
        // A sun that turns with the clock moves the map only every quarter of a degree, so the
        // still casters' layer is kept between steps; a shadow's tip moves a few centimetres then.
        const glm::vec3 sunNow = glm::normalize(frame.sunDirection);
        if (glm::dot(sunNow, shadowLightDirection) < std::cos(glm::radians(0.25f))) shadowLightDirection = sunNow;
        fit.lightDirection = shadowLightDirection;
        fit.resolution = frame.shadow.resolution;
        // The map moves in steps of a couple of metres, so while the camera drifts within one the
        // still casters' layer can be kept.
        fit.snapStep = 2.0f;
        ShadowFit::Result fitted = fit.Compute();
        frame.shadow.enabled = true;
        frame.shadow.lightViewProjection = fitted.lightViewProjection;
        frame.shadow.texelWorldSize = 2.0f * fitted.radius / static_cast<float>(std::max(frame.shadow.resolution, 1));
        Frustum lightFrustum = Frustum::FromMatrix(fitted.lightViewProjection);
        keys.clear();
        movingKeys.clear();
        nextCasterPlaces.clear();
        glm::ivec4 movingArea(0);
        stillSquares.clear();
        // The digest of the still layer: its projection and each still caster with its place.
        std::uint64_t digest = Mix(FnvBasis, &fitted.lightViewProjection, sizeof(glm::mat4));
        digest = Mix(digest, &frame.shadow.resolution, sizeof(int));
        for (std::uint32_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            if (!c.castShadows || c.transparent || !lightFrustum.IntersectsSphere(c.center, c.radius)) continue;
            auto before = casterPlaces.find(c.owner);
            // A caster seen for the first time joins the still layer (which its arrival redraws).
            // One that moved stays with the moving ones until it has stood still for a while: a
            // thing that stirs every few frames would otherwise redraw the whole map each time.
            int stillFrames = StillFramesToSettle;
            if (before != casterPlaces.end()) {
                const bool stayed = before->second.model == c.model;
                stillFrames = stayed ? std::min(before->second.stillFrames + 1, StillFramesToSettle) : 0;
            }
            nextCasterPlaces.emplace(c.owner, CasterPlace{c.model, stillFrames});
            const bool still = stillFrames >= StillFramesToSettle;
            (still ? keys : movingKeys).push_back(OpaqueKey(0, false, c.mesh->id(), 0.0f, i));
            const glm::ivec4 square =
                MapSquare(fitted.lightViewProjection, fitted.radius, frame.shadow.resolution, c.center, c.radius);
            if (!still) movingArea = Union(movingArea, square);
            if (still) {
                stillSquares.emplace_back(i, square);
                digest = Mix(digest, &c.owner, sizeof(c.owner));
                digest = Mix(digest, &c.mesh, sizeof(c.mesh));
                digest = Mix(digest, &c.model, sizeof(glm::mat4));
            }
        }
        casterPlaces.swap(nextCasterPlaces);
        frame.shadow.stillChanged = digest != stillDigest;
        stillDigest = digest;
        EmitOpaque(frame, frame.shadow.casters);
        keys.swap(movingKeys);
        EmitOpaque(frame, frame.shadow.movingCasters);
        // Last frame's moving casters left their depths in the kept map; the patch takes them out.
        frame.shadow.patch = frame.shadow.stillChanged ? movingArea : Union(movingArea, lastMovingArea);
        lastMovingArea = movingArea;
        if (!frame.shadow.stillChanged && frame.shadow.patch.z > 0) {
            keys.clear();
            for (const auto& [index, square] : stillSquares) {
                if (Overlap(square, frame.shadow.patch))
                    keys.push_back(OpaqueKey(0, false, candidates[index].mesh->id(), 0.0f, index));
            }
            EmitOpaque(frame, frame.shadow.patchCasters);
        }
    } else {
        casterPlaces.clear();
        stillDigest = 0;
        lastMovingArea = glm::ivec4(0);
    }

    frame.views.resize(cameras.size());
    for (std::size_t v = 0; v < cameras.size(); ++v) {
        Camera& camera = *cameras[v];
        ViewPass& view = frame.views[v];
        view.view = camera.viewMatrix();
        view.projection = camera.projectionMatrix();
        view.viewProjection = view.projection * view.view;
        view.eye = camera.transform().position();
        glm::ivec2 offset = camera.pixelOffset();
        view.viewport = {offset.x, offset.y, camera.pixelWidth(), camera.pixelHeight()};
        view.clearFlags = camera.clearFlags;
        view.background = camera.backgroundColor;

        Frustum frustum = Frustum::FromMatrix(view.viewProjection);
        glm::vec3 forward = camera.transform().forward();
        float farPlane = std::max(camera.farClip, 1.0f);
        keys.clear();
        ditherKeys.clear();
        depthOrder.clear();
        for (std::uint32_t i = 0; i < candidates.size(); ++i) {
            const Candidate& c = candidates[i];
            if (!camera.SeesLayer(c.layer) || !frustum.IntersectsSphere(c.center, c.radius)) continue;
            if (c.transparent) depthOrder.emplace_back(glm::dot(c.center - view.eye, forward), i);
            else {
                // Ordered by the far side of the bounds: a broad ground comes after the smaller
                // tints and things that lie on it and cover it, so fewer of its pixels are shaded.
                float farSide = (glm::dot(c.center - view.eye, forward) + c.radius) / farPlane;
                (c.dithered ? ditherKeys : keys)
                    .push_back(OpaqueKey(c.shading, c.radius > BroadRadius, c.mesh->id(), farSide, i));
            }
        }
        EmitOpaque(frame, view.opaque);
        keys.swap(ditherKeys);
        EmitOpaque(frame, view.dithered);
        EmitTransparent(frame, view.transparent);
    }
}

void FrameBuilder::Gather(Scene& scene)
{
    candidates.clear();
    // Keys keep 24 bits of candidate index.
    constexpr std::size_t MaxCandidates = IndexMask + 1;
    RenderWorld& world = scene.Module<RenderWorld>();
    // Bodies that move at the physics step are drawn where they are between steps, so they glide
    // at any frame rate; gameplay still reads the true pose in the transform.
    const PhysicsWorld* physics = scene.FindModule<PhysicsWorld>();
    for (MeshRenderer* renderer : world.renderers()) {
        if (candidates.size() >= MaxCandidates) break;
        const Mesh* mesh = renderer->ResolvedMesh();
        if (!mesh || mesh->indices().empty()) continue;
        const SceneObject& object = renderer->sceneObject();
        Candidate c;
        c.mesh = mesh;
        c.model = physics ? physics->RenderMatrix(object.transform()) : object.transform().localToWorldMatrix();
        c.center = glm::vec3(c.model * glm::vec4(mesh->boundsCenter(), 1.0f));
        c.radius = mesh->boundsRadius() * MaxScale(c.model);
        const Material& m = renderer->material;
        c.color = m.color.ToVec4();
        unsigned flags = (m.unlit ? InstanceFlags::Unlit : 0u) | (renderer->receiveShadows ? 0u : InstanceFlags::NoShadowReceive) |
                         (renderer->flatShaded ? InstanceFlags::Faceted : 0u);
        const float coverage = std::clamp(renderer->coverage, 0.0f, 1.0f);
        c.dithered = coverage < 1.0f;
        if (c.dithered) {
            if (coverage <= 0.0f) continue; // faded out entirely, yet still casting would look odd
            flags |= static_cast<unsigned>(std::lround(coverage * static_cast<float>(InstanceFlags::CoverageSteps)))
                     << InstanceFlags::CoverageShift;
        }
        c.emission = glm::vec4(m.emission.r, m.emission.g, m.emission.b, static_cast<float>(flags));
        c.layer = object.layer();
        c.transparent = m.transparent();
        c.castShadows = renderer->castShadows;
        c.owner = renderer;
        candidates.push_back(c);
    }
    for (ParticleSystem* system : world.particleSystems()) {
        if (system->particles().empty()) continue;
        const Mesh* mesh = MeshLibrary::Global().Find(system->mesh);
        if (!mesh) continue;
        int layer = system->sceneObject().layer();
        auto flags = static_cast<float>(system->unlit ? InstanceFlags::Unlit : InstanceFlags::NoShadowReceive);
        for (const auto& p : system->particles()) {
            if (candidates.size() >= MaxCandidates) break;
            float size = system->SizeOf(p);
            if (size <= 0.0f) continue;
            Candidate c;
            c.mesh = mesh;
            c.model = glm::scale(glm::translate(glm::mat4(1.0f), p.position), glm::vec3(size));
            c.center = p.position + mesh->boundsCenter() * size;
            c.radius = mesh->boundsRadius() * size;
            Color color = system->ColorOf(p);
            c.color = color.ToVec4();
            c.emission = glm::vec4(0.0f, 0.0f, 0.0f, flags);
            c.layer = layer;
            c.transparent = color.a < 0.999f;
            c.dithered = false;
            c.castShadows = false;
            c.owner = nullptr;
            candidates.push_back(c);
        }
    }
}

void FrameBuilder::ShadeCandidates(const std::vector<PointLightData>& lights)
{
    for (Candidate& c : candidates) {
        auto flags = static_cast<unsigned>(c.emission.w);
        if (flags & InstanceFlags::Unlit) {
            c.shading = Shading::Unlit;
            continue;
        }
        // A mesh whose normals are its faces' own looks the same without per-pixel faceting.
        const bool faceted = (flags & InstanceFlags::Faceted) && !c.mesh->hasFaceNormals();
        c.shading = static_cast<std::uint8_t>((faceted ? Shading::Faceted : 0u) |
                                              ((flags & InstanceFlags::NoShadowReceive) ? 0u : Shading::ReceivesShadow));
        for (const PointLightData& light : lights) {
            float reach = c.radius + light.range;
            glm::vec3 d = c.center - light.position;
            if (glm::dot(d, d) < reach * reach) {
                c.shading |= Shading::PointLit;
                break;
            }
        }
    }
}

void FrameBuilder::Append(RenderFrame& frame, const Candidate& c, std::vector<DrawBatch>& batches, bool split)
{
    const glm::mat4& m = c.model;
    frame.instances.push_back(InstanceData{glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]),
                                           glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                                           glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), c.color, c.emission});
    auto index = static_cast<std::uint32_t>(frame.instances.size() - 1);
    if (!split && !batches.empty() && batches.back().mesh == c.mesh && batches.back().shading == c.shading &&
        batches.back().firstInstance + batches.back().instanceCount == index) {
        ++batches.back().instanceCount;
    } else {
        batches.push_back(DrawBatch{c.mesh, index, 1, c.shading});
    }
}

// Shading, broad or not, and mesh first (one batch each), then distance, then the candidate:
// instances of a batch go front to back, so the depth test spares the pixels behind them. Broad
// instances get batches of their own, so a ground does not draw early with the small things of its
// mesh. Mesh ids beyond 15 bits only share a key's bucket; batches still split by mesh.
std::uint64_t FrameBuilder::OpaqueKey(std::uint8_t shading, bool broad, std::uint32_t meshId, float depth01,
                                      std::uint32_t index)
{
    auto depth = static_cast<std::uint64_t>(std::clamp(depth01, 0.0f, 1.0f) * static_cast<float>(DepthSteps - 1));
    return (static_cast<std::uint64_t>(shading & 15u) << 60) | (static_cast<std::uint64_t>(broad ? 1u : 0u) << 59) |
           (static_cast<std::uint64_t>(meshId & 0x7FFFu) << 44) | (depth << 24) | index;
}

void FrameBuilder::EmitOpaque(RenderFrame& frame, std::vector<DrawBatch>& batches)
{
    std::sort(keys.begin(), keys.end());
    std::size_t firstBatch = batches.size();
    batchDepth.clear();
    std::uint64_t group = ~0ull;
    for (std::uint64_t key : keys) {
        std::size_t before = batches.size();
        Append(frame, candidates[key & IndexMask], batches, (key >> 44) != group);
        group = key >> 44;
        if (batches.size() != before) batchDepth.push_back((key >> 24) & (DepthSteps - 1));
    }
    // Batches too go nearest first: the ground comes after what stands on it.
    order.resize(batches.size() - firstBatch);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return batchDepth[a] < batchDepth[b]; });
    sortedBatches.assign(batches.begin() + static_cast<std::ptrdiff_t>(firstBatch), batches.end());
    for (std::size_t i = 0; i < order.size(); ++i) batches[firstBatch + i] = sortedBatches[order[i]];
}

void FrameBuilder::EmitTransparent(RenderFrame& frame, std::vector<DrawBatch>& batches)
{
    std::sort(depthOrder.begin(), depthOrder.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [depth, index] : depthOrder) Append(frame, candidates[index], batches, false);
}

} // namespace Ostrel::Platform
