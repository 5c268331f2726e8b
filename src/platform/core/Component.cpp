/*
 * Reaches the object, transform, scene and services through the single owner pointer, so a
 * detached component throws from these accessors instead of dereferencing null.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace Ostrel::Platform {

Component::~Component() = default;

SceneObject& Component::sceneObject() const
{
    if (!owner) throw NullReferenceError(std::string(GetTypeInfo().name) + " is not attached to an object");
    return *owner;
}

Transform& Component::transform() const { return sceneObject().transform(); }

ServiceRegistry& Component::services() const { return scene().services(); }

Scene& Component::scene() const
{
    Scene* s = sceneObject().scene();
    if (!s) throw NullReferenceError(Path() + " is not in a scene");
    return *s;
}

void Component::SetEnabled(bool value)
{
    // Setting the same value again causes no refresh. Outside a scene just the flag is stored.
    if (enabledFlag == value) return;
    enabledFlag = value;
    if (owner && owner->scene()) owner->scene()->RefreshComponent(*this);
}

std::string Component::Path() const
{
    return (owner ? owner->Path() : std::string("<detached>")) + ":" + std::string(GetTypeInfo().name);
}

} // namespace Ostrel::Platform
