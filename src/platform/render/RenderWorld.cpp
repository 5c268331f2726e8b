/*
 * Keeps flat lists of raw pointers to live components, which must remove themselves before they
 * die. Most lists are short, reject duplicates by searching and keep their order; renderers
 * instead remember their own slot.
 */
#include "platform/render/RenderWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace Ostrel::Platform {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T& item)
{
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
} // namespace

RenderWorld::RenderWorld(Scene& scene) : SceneModule(scene), defaults(std::make_unique<RenderSettings>()) {}

// Defined here because destroying the defaults needs the complete RenderSettings type.
RenderWorld::~RenderWorld() = default;

void RenderWorld::AddCamera(Camera& camera)
{
    AddOnce(cameraList, camera);
}

void RenderWorld::RemoveCamera(Camera& camera)
{
    std::erase(cameraList, &camera);
}

// Renderers are the long list (a level holds about a thousand), so they come and go in O(1).
void RenderWorld::AddRenderer(MeshRenderer& renderer)
{
    // A slot may be left over from an earlier stay, so the pointer comparison decides whether the
    // renderer is really listed.
    if (renderer.worldSlot < rendererList.size() && rendererList[renderer.worldSlot] == &renderer) return;
    renderer.worldSlot = rendererList.size();
    rendererList.push_back(&renderer);
}

void RenderWorld::RemoveRenderer(MeshRenderer& renderer)
{
    std::size_t slot = renderer.worldSlot;
    if (slot >= rendererList.size() || rendererList[slot] != &renderer) return;
    // The last renderer fills the gap, so order is not kept: removing A from A, B, C leaves C, B,
    // with C's slot now 0.
    rendererList[slot] = rendererList.back();
    rendererList[slot]->worldSlot = slot;
    rendererList.pop_back();
}

void RenderWorld::AddLight(Light& light)
{
    AddOnce(lightList, light);
}

void RenderWorld::RemoveLight(Light& light)
{
    std::erase(lightList, &light);
}

void RenderWorld::AddParticles(ParticleSystem& particles)
{
    AddOnce(particleList, particles);
}

void RenderWorld::RemoveParticles(ParticleSystem& particles)
{
    std::erase(particleList, &particles);
}

void RenderWorld::AddSettings(RenderSettings& settings)
{
    AddOnce(settingsList, settings);
}

void RenderWorld::RemoveSettings(RenderSettings& settings)
{
    std::erase(settingsList, &settings);
}

// Removal keeps the list's order, so when the front settings leave, the next oldest take over.
RenderSettings& RenderWorld::settings()
{
    return settingsList.empty() ? *defaults : *settingsList.front();
}

} // namespace Ostrel::Platform
