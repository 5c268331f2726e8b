#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace Ostrel::Platform {

class Object;
class SceneObject;

// The declared fields of a component or asset as JSON, in the form data files use:
// {"type": "ResourceComponent", "resourceCount": 12, "target": "/Level/Gate", ...}; a disabled
// component adds "enabled": false. A SceneObject gives DumpSceneObject's form. For --dump-state
// and test diagnostics.
nlohmann::json DumpFields(Object& object);

// A scene object with its tag, layer, active flag, local transform, components and (when
// `recursive`) children, in the scene-file form. The layer is written by name when the object's
// scene knows it.
nlohmann::json DumpSceneObject(const SceneObject& object, bool recursive = true);

// How a reference to `target` is written: "/Level/Gate", "/Level/Gate:GateComponent",
// "asset:config/game_config.json", "template:Tree" (the root of a template kept outside any
// scene); null for no target.
nlohmann::json DescribeReference(const Object* target);

} // namespace Ostrel::Platform
