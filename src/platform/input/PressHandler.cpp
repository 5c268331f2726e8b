#include "platform/input/PressHandler.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace Ostrel::Platform {

Component* FindPressHandler(const SceneObject* object)
{
    for (const SceneObject* o = object; o; o = o->parent())
        for (const auto& component : o->components())
            if (component->isActiveAndEnabled() && dynamic_cast<PressHandler*>(component.get())) return component.get();
    return nullptr;
}

} // namespace Ostrel::Platform
