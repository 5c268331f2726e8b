/*
 * Stores each renderer's material beside a Ref to it before overwriting it, then writes the stored
 * ones back.
 */
#include "platform/render/SubtreeMaterialOverride.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace Ostrel::Platform {

void SubtreeMaterialOverride::Apply(SceneObject& root, const Material& look)
{
    // Must come before the gathering: a renderer still wearing the earlier look would have it
    // stored as its own.
    Restore();
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
        own.emplace_back(Ref<MeshRenderer>(renderer), renderer->material);
        renderer->material = look;
    }
    isApplied = true;
}

void SubtreeMaterialOverride::Restore()
{
    for (auto& [renderer, material] : own)
        if (renderer) renderer->material = material;
    own.clear();
    isApplied = false;
}

} // namespace Ostrel::Platform
