#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/JsonFieldReader.h"
#include "platform/reflect/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

class AssetLibrary;
class Component;
class TemplateLibrary;

// Builds detached scene-object trees from the scene-file form, shared by scene and template files.
// Two passes, so references can point anywhere in the file: Build creates every object and
// component (template instances are cloned), ReadFields then reads all component fields and
// instance overrides and resolves references among the given roots.
class ObjectTreeReader final : public RefResolver {
public:
    ObjectTreeReader(std::string fileName, const ProjectSettings& settings, TemplateLibrary& templates,
                     AssetLibrary& assets, const TypeRegistry& registry);

    // `onRoot` sees the root as soon as it exists, before anything below it is built.
    std::unique_ptr<SceneObject> Build(const nlohmann::json& node, std::string_view defaultName = {},
                                       const std::function<void(SceneObject&)>& onRoot = {});
    void ReadFields(const std::vector<SceneObject*>& roots);
    // Runs each component's Validate() over the trees; a failure names this file.
    void ValidateTree(const SceneObject& object) const;

    Handle Resolve(std::string_view text, const RefTarget& target) override;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        bool declaration; // a component entry (has "type"/"enabled") rather than an override
    };

    std::unique_ptr<SceneObject> CreateBare(const nlohmann::json& node, const SceneObject* parent, std::string_view defaultName);
    void Fill(SceneObject& object, const nlohmann::json& node);
    void ApplyAttributes(SceneObject& object, const nlohmann::json& node, bool overrideEntry);
    void ApplyTransform(SceneObject& object, const nlohmann::json& node);
    void ApplyOverrides(SceneObject& instance, const nlohmann::json& overrides);
    void AddComponents(SceneObject& object, const nlohmann::json& list);
    SceneObject* Walk(SceneObject* start, std::string_view path, std::string_view text) const;
    Object& SelectPart(SceneObject& object, std::string_view typeName, const RefTarget& target, std::string_view text) const;
    std::string Where(const SceneObject& object) const;
    [[noreturn]] void Fail(const SceneObject& object, const std::string& problem) const;

    std::string file;
    const ProjectSettings& settings;
    TemplateLibrary& templates;
    AssetLibrary& assets;
    const TypeRegistry& types;
    std::vector<PendingFields> pending;
    const std::vector<SceneObject*>* roots = nullptr;
    SceneObject* holder = nullptr;
};

} // namespace Ostrel::Platform
