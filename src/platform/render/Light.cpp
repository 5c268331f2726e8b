/*
 * Keeps a light listed in the scene's RenderWorld while enabled; disabling copes with that module
 * being absent.
 */
#include "platform/render/Light.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderWorld.h"

namespace Ostrel::Platform {

void Light::OnEnable()
{
    scene().Module<RenderWorld>().AddLight(*this);
}

void Light::OnDisable()
{
    if (auto* world = scene().FindModule<RenderWorld>()) world->RemoveLight(*this);
}

} // namespace Ostrel::Platform
