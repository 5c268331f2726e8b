/*
 * Loads object templates on demand and caches each by name in a map of entries. Find answers from
 * the map or falls through to LoadFile, which enters the name before building, so lookups made
 * during the read meet the unfinished entry instead of starting a second load. Get turns a missing
 * template into an error, and Add enters trees made in code.
 */
#include "platform/core/TemplateLibrary.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/JsonFile.h"
#include "platform/core/ObjectTreeReader.h"

namespace Ostrel::Platform {

TemplateLibrary::TemplateLibrary(std::filesystem::path folder, AssetLibrary& assets, ProjectSettings settings,
                                 const TypeRegistry& registry)
    : folder(std::move(folder)), assetLibrary(assets), projectSettings(std::move(settings)), types(registry)
{}

TemplateLibrary::~TemplateLibrary() = default;

std::string TemplateLibrary::FileName(std::string_view name) const
{
    return (folder / (std::string(name) + ".json")).generic_string();
}

SceneObject& TemplateLibrary::Get(std::string_view name)
{
    if (SceneObject* root = Find(name)) return *root;
    throw DataError("no template \"" + std::string(name) + "\" (no file " + FileName(name) + ")");
}

bool TemplateLibrary::IsComplete(std::string_view name) const
{
    auto it = entries.find(name);
    return it != entries.end() && it->second.complete;
}

SceneObject* TemplateLibrary::Find(std::string_view name)
{
    if (auto it = entries.find(name); it != entries.end()) {
        // An entry without a root is still being read; building is null until the reader reports
        // the root object.
        return it->second.root ? it->second.root.get() : it->second.building;
    }
    return LoadFile(std::string(name));
}

SceneObject& TemplateLibrary::Add(std::string name, std::unique_ptr<SceneObject> root)
{
    if (!root) throw ArgumentError("TemplateLibrary::Add of a null tree as \"" + name + "\"");
    if (root->scene() || root->parent()) throw ArgumentError("template \"" + name + "\" must be a detached root");
    if (entries.contains(name)) throw ArgumentError("a template named \"" + name + "\" exists already");
    SceneObject& ref = *root;
    // Complete at once, as no file is left to read.
    entries.emplace(std::move(name), Entry{std::move(root), nullptr, true});
    return ref;
}

SceneObject* TemplateLibrary::LoadFile(const std::string& name)
{
    const std::string normal = NormalizeContentPath(name);
    if (normal.empty() || normal != name) return nullptr; // only plain names and sub/folder names
    const std::filesystem::path path = folder / (name + ".json");
    if (!std::filesystem::is_regular_file(path)) return nullptr;
    // Parsed before the entry exists, so a throw here leaves nothing to undo.
    const nlohmann::json document = ReadJsonFile(path);
    const std::string fileName = path.generic_string();

    // Registered before its file is read, so references to it from the templates it instances
    // and from its own fields find the root.
    auto [it, inserted] = entries.emplace(name, Entry{});
    try {
        ObjectTreeReader reader(fileName, projectSettings, *this, assetLibrary, types);
        // For "props/Tree" the default name is "Tree".
        const std::string defaultName = std::filesystem::path(name).filename().string();
        std::unique_ptr<SceneObject> root =
            reader.Build(document, defaultName, [entry = &it->second](SceneObject& r) { entry->building = &r; });
        SceneObject* raw = root.get();
        // The entry owns the tree before the fields are read, so a field naming this template
        // finds its root. Nested loads may insert other entries meanwhile; map iterators stay
        // valid through that.
        it->second.root = std::move(root);
        it->second.building = nullptr;
        reader.ReadFields({raw});
        it->second.complete = true;
        return raw;
    } catch (...) {
        // Dropping the entry frees any tree it owns and lets a later request try the file again.
        entries.erase(name);
        throw;
    }
}

} // namespace Ostrel::Platform
