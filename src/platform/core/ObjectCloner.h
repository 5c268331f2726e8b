#pragma once

#include "platform/core/SceneObject.h"

#include <memory>

namespace Ostrel::Platform {

// Deep copies of scene-object trees (Scene::Instantiate and template instances in scene files).
class ObjectCloner {
public:
    // A detached copy of `source` and its subtree: same names, tags, layers, active flags, local
    // transforms and enabled flags; every component made from its own TypeInfo with its declared
    // fields copied. References to an object, transform or component inside the source tree point
    // to its copy; references outside stay. Nothing is awake: the copy is inert until adopted.
    static std::unique_ptr<SceneObject> Clone(const SceneObject& source);
};

} // namespace Ostrel::Platform
