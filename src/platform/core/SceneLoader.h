#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeRegistry.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Ostrel::Platform {

class AssetLibrary;
class TemplateLibrary;

// Reads a scene file ({"objects": [...]}, see docs/data-format.md) into a Scene. The whole tree is
// built detached and every reference resolved before anything enters the scene, so no component
// wakes up half-loaded and a bad file leaves the scene untouched (DataError naming file, object,
// component and field).
class SceneLoader {
public:
    SceneLoader(AssetLibrary& assets, TemplateLibrary& templates, const TypeRegistry& registry = TypeRegistry::Global());

    // Adds the file's root objects to `scene` (tags and layers checked against its settings).
    void Load(const std::filesystem::path& file, Scene& scene);
    // A new scene named after the file.
    std::unique_ptr<Scene> Load(const std::filesystem::path& file, ProjectSettings settings);

private:
    AssetLibrary& assets;
    TemplateLibrary& templates;
    const TypeRegistry& types;
};

} // namespace Ostrel::Platform
