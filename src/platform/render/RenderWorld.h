#pragma once

#include "platform/core/SceneModule.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ostrel::Platform {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;

// The per-scene registry of what the renderer draws. Components add themselves while they are
// live (enabled, active, in the scene), so building a frame walks short flat lists instead of the
// scene tree.
class RenderWorld : public SceneModule {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    const std::vector<Camera*>& cameras() const { return cameraList; }
    std::uint64_t NextSerial() { return ++serialCounter; }

    void AddRenderer(MeshRenderer& renderer);
    void RemoveRenderer(MeshRenderer& renderer);
    const std::vector<MeshRenderer*>& renderers() const { return rendererList; }

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    const std::vector<Light*>& lights() const { return lightList; }

    void AddParticles(ParticleSystem& particles);
    void RemoveParticles(ParticleSystem& particles);
    const std::vector<ParticleSystem*>& particleSystems() const { return particleList; }

    void AddSettings(RenderSettings& settings);
    void RemoveSettings(RenderSettings& settings);
    // The first enabled RenderSettings of the scene, else this world's defaults.
    RenderSettings& settings();

private:
    std::vector<Camera*> cameraList;
    std::vector<MeshRenderer*> rendererList;
    std::vector<Light*> lightList;
    std::vector<ParticleSystem*> particleList;
    std::vector<RenderSettings*> settingsList;
    std::unique_ptr<RenderSettings> defaults;
    std::uint64_t serialCounter = 0;
};

} // namespace Ostrel::Platform
