/*
 * Chooses the asset root and settings for a run, either from the game's own project or around a
 * single scene file.
 */
#include "app/Project.h"

#include "app/AssetFolder.h"

#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"

namespace Ostrel::App {

Project ResolveProject(const Options& options)
{
    const std::filesystem::path gameAssets = GameAssetFolder();
    if (!options.scene) {
        const auto file = gameAssets / "project.json";
        if (!std::filesystem::exists(file))
            throw Platform::DataError(file.string() + " does not exist (use --scene FILE to play a single scene file)");
        return {gameAssets, Platform::LoadProjectSettings(file)};
    }
    std::error_code error;
    // Made absolute first, because a bare file name has an empty parent path and the folder search
    // below depends on the parents.
    std::filesystem::path scene = std::filesystem::absolute(*options.scene, error);
    if (error || !std::filesystem::is_regular_file(scene))
        throw Platform::DataError("scene file " + options.scene->string() + " does not exist");
    Project project;
    bool found = false;
    // The first project.json wins: for /p/scenes/a.json the order is /p/scenes, /p, then the
    // game's assets.
    for (const auto& folder : {scene.parent_path(), scene.parent_path().parent_path(), gameAssets}) {
        if (std::filesystem::is_regular_file(folder / "project.json")) {
            project = {folder, Platform::LoadProjectSettings(folder / "project.json")};
            found = true;
            break;
        }
    }
    if (!found) project.root = scene.parent_path();
    // Only the first entry is replaced, so the project's other scenes keep their indices.
    if (project.settings.scenes.empty()) project.settings.scenes.push_back(scene.string());
    else project.settings.scenes[0] = scene.string();
    return project;
}

} // namespace Ostrel::App
