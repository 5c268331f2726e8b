/*
 * Turns a JSON scene file into root objects inside a Scene. The steps that reject bad data come
 * first and work on detached trees: parsing, building, reading fields and checking tags. Only then
 * are the roots adopted, switched off, and at last switched back on in file order, which is when
 * their components wake. The overload that returns a Scene creates an empty one and hands it to
 * the other.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/JsonFile.h"
#include "platform/core/ObjectTreeReader.h"
#include "platform/core/TemplateLibrary.h"

#include <vector>

namespace Ostrel::Platform {

SceneLoader::SceneLoader(AssetLibrary& assets, TemplateLibrary& templates, const TypeRegistry& registry)
    : assets(assets), templates(templates), types(registry)
{}

std::unique_ptr<Scene> SceneLoader::Load(const std::filesystem::path& file, ProjectSettings settings)
{
    // The stem drops folder and extension, so "levels/Yard.json" gives a scene named "Yard".
    auto scene = std::make_unique<Scene>(std::move(settings), file.stem().string());
    Load(file, *scene);
    return scene;
}

namespace {

// Scene::Adopt checks tags too, but one root at a time. Without this pass, a bad tag in the third
// root would surface after the first two had entered.
void CheckTags(const SceneObject& object, const ProjectSettings& settings, const std::string& fileName)
{
    if (!settings.HasTag(object.tag())) {
        throw DataError(fileName + ": " + object.Path() + ": unknown tag \"" + object.tag() + "\" (not among the project's tags)");
    }
    for (const auto& child : object.children()) CheckTags(*child, settings, fileName);
}

} // namespace

void SceneLoader::Load(const std::filesystem::path& file, Scene& scene)
{
    const std::string fileName = file.generic_string();
    const nlohmann::json document = ReadJsonFile(file);
    if (!document.is_object()) throw DataError(fileName + ": expected {\"objects\": [...]}");
    // An empty document passes this loop and is caught by the check for "objects" below. An empty
    // list is accepted and adds nothing.
    for (const auto& [key, value] : document.items()) {
        if (key != "objects") throw DataError(fileName + ": unknown key \"" + key + "\" (a scene file has: objects)");
    }
    auto objectsIt = document.find("objects");
    if (objectsIt == document.end() || !objectsIt->is_array()) throw DataError(fileName + ": \"objects\" must be a list");

    ObjectTreeReader reader(fileName, scene.settings(), templates, assets, types);
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<SceneObject*> rootPointers;
    for (const nlohmann::json& node : *objectsIt) {
        roots.push_back(reader.Build(node));
        rootPointers.push_back(roots.back().get());
    }
    // Fields are read once all roots exist, so while the first root's fields are filled in, the
    // last root is already built.
    reader.ReadFields(rootPointers);
    // Instanced templates carry tags checked against the template library's settings; check them
    // against this scene's too, before anything enters it.
    for (const auto& root : roots) CheckTags(*root, scene.settings(), fileName);

    // Every root enters inactive first, so when the first one wakes up the others are already
    // findable in the scene.
    std::vector<bool> active;
    for (const auto& root : roots) {
        active.push_back(root->activeSelf());
        // The roots are still detached, so this changes the flag without running any hook.
        root->SetActive(false);
    }
    std::vector<SceneObject*> adopted;
    // adopted keeps the order of roots, so index i matches the state saved in active. A root that
    // was inactive in the file stays off and its components do not wake yet.
    for (auto& root : roots) adopted.push_back(&scene.Adopt(std::move(root)));
    for (std::size_t i = 0; i < adopted.size(); ++i)
        if (active[i]) adopted[i]->SetActive(true);
}

} // namespace Ostrel::Platform
