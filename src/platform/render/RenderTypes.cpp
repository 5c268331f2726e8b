/*
 * Enters the render components, OccluderFade included, in the registry passed in. It keeps no
 * state of its own, and a further component type needs its own line here to be registered by this
 * call.
 */
#include "platform/render/RenderTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OccluderFade.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace Ostrel::Platform {

void RegisterRenderTypes(TypeRegistry& registry)
{
    registry.Register<Camera>();
    registry.Register<CameraRig>();
    registry.Register<Light>();
    registry.Register<MeshRenderer>();
    registry.Register<OccluderFade>();
    registry.Register<ParticleSystem>();
    registry.Register<RenderSettings>();
}

} // namespace Ostrel::Platform
