#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Registers the render components (Camera, CameraRig, Light, MeshRenderer, ParticleSystem,
// RenderSettings) under their data-file names.
void RegisterRenderTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
