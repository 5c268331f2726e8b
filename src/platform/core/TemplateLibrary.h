#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

class AssetLibrary;

// Object templates: scene-object trees kept outside any scene, read from
// <folder>/<name>.json (one object in the scene-file form) on first request and owned here. Scene
// files instance them ({"instance": "Tree", ...}) and fields refer to them ("template:Tree");
// Scene::Instantiate clones them. A template may refer by field to any template, itself and
// templates that refer back included; instancing itself, directly or through others, is an error.
class TemplateLibrary {
public:
    TemplateLibrary(std::filesystem::path folder, AssetLibrary& assets, ProjectSettings settings,
                    const TypeRegistry& registry = TypeRegistry::Global());
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;
    ~TemplateLibrary();

    // The template's root, loaded on first request. DataError when there is no such template or its
    // file is bad (nothing of a failed file stays loaded).
    SceneObject& Get(std::string_view name);
    // Null when there is no file for `name`; DataError when the file is bad. While the template is
    // still being read (a reference from a template it instances) the root is already there.
    SceneObject* Find(std::string_view name);
    // False while the template's file is still being read.
    bool IsComplete(std::string_view name) const;
    // Registers a tree built in code under `name`; ArgumentError if the name is taken.
    SceneObject& Add(std::string name, std::unique_ptr<SceneObject> root);

    AssetLibrary& assets() const { return assetLibrary; }
    const ProjectSettings& settings() const { return projectSettings; }
    const TypeRegistry& registry() const { return types; }
    std::string FileName(std::string_view name) const;

private:
    struct Entry {
        std::unique_ptr<SceneObject> root;
        SceneObject* building = nullptr; // the root while its file is read
        bool complete = false;
    };

    SceneObject* LoadFile(const std::string& name);

    std::filesystem::path folder;
    AssetLibrary& assetLibrary;
    ProjectSettings projectSettings;
    const TypeRegistry& types;
    std::map<std::string, Entry, std::less<>> entries;
};

} // namespace Ostrel::Platform
