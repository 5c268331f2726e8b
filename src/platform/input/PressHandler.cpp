/*
 * Finds the component that answers a press on an object, and judges whether a player could see it.
 * Callers find the handler first and then pass it to IsPickable with the object that was hit.
 */
#include "platform/input/PressHandler.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// Below a centimetre per metre a button is a speck: the last frames of a shrink tween.
constexpr float MinPickableScale = 0.01f;

bool ShrunkToNothing(const SceneObject& object)
{
    // Absolute values, so a mirrored object with scale -1 does not count as tiny.
    const glm::vec3 s = glm::abs(object.transform().lossyScale());
    // One flat axis is enough: (1, 0.005, 1) counts as shrunk.
    return !(std::min({s.x, s.y, s.z}) >= MinPickableScale);
}

} // namespace

Component* FindPressHandler(const SceneObject* object)
{
    // Goes upward from the object itself, so the nearest handler wins over one on a parent.
    for (const SceneObject* o = object; o; o = o->parent())
        for (const auto& component : o->components())
            if (component->isActiveAndEnabled() && dynamic_cast<PressHandler*>(component.get())) return component.get();
    return nullptr;
}

bool IsPickable(const Component& handler, const SceneObject& hit)
{
    const SceneObject& owner = handler.sceneObject();
    if (!owner.activeInHierarchy() || !hit.activeInHierarchy()) return false;
    if (ShrunkToNothing(owner) || ShrunkToNothing(hit)) return false;
    const std::vector<MeshRenderer*> all = owner.GetComponentsInChildren<MeshRenderer>(true);
    if (all.empty()) return true;
    // One visible renderer is enough to keep the button pickable.
    return std::any_of(all.begin(), all.end(), [](const MeshRenderer* r) {
        return r->isActiveAndEnabled() && r->material.color.a > 0.0f &&
               !ShrunkToNothing(r->sceneObject());
    });
}

} // namespace Ostrel::Platform
