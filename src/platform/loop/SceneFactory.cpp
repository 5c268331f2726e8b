/*
 * Builds the function that turns a build index into a loaded scene. The asset and template
 * libraries are created once, when the factory is made, and shared by every scene it loads. Each
 * call checks the index, creates an empty scene, connects it to the engine and then fills it from
 * its file.
 */
#include "platform/loop/SceneFactory.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/loop/Engine.h"

namespace Ostrel::Platform {

namespace {

struct ProjectContent {
    ProjectContent(const std::filesystem::path& root, const std::filesystem::path& templateRoot, const ProjectSettings& settings,
                   const TypeRegistry& registry)
        : assets(root, registry), templates(templateRoot, assets, settings, registry)
    {}
    // Must stay declared before the templates, which are constructed with a reference to it;
    // members are built in this order and destroyed in reverse.
    AssetLibrary assets;
    TemplateLibrary templates;
};

} // namespace

std::function<std::unique_ptr<Scene>(Engine&, int)> MakeSceneFactory(std::filesystem::path assetRoot, ProjectSettings settings,
                                                                      const TypeRegistry& registry)
{
    // Worked out before the call below, which moves assetRoot away.
    std::filesystem::path templateRoot = assetRoot / "templates";
    return MakeSceneFactory(std::move(assetRoot), std::move(templateRoot), std::move(settings), registry);
}

std::function<std::unique_ptr<Scene>(Engine&, int)> MakeSceneFactory(std::filesystem::path assetRoot,
                                                                      std::filesystem::path templateRoot,
                                                                      ProjectSettings settings, const TypeRegistry& registry)
{
    auto content = std::make_shared<ProjectContent>(assetRoot, templateRoot, settings, registry);
    // The registry is captured by reference and must outlive the returned function. The shared
    // pointer keeps the libraries alive for as long as any copy of that function exists.
    return [content, assetRoot = std::move(assetRoot), settings = std::move(settings), &registry](Engine& engine, int index) {
        // With three scenes listed, 0 to 2 are valid, and 3 or -1 throws. The sign is tested first
        // because a negative index would turn into a huge unsigned number.
        if (index < 0 || static_cast<std::size_t>(index) >= settings.scenes.size()) {
            throw ArgumentError("no scene with build index " + std::to_string(index) + " (the project lists " +
                                std::to_string(settings.scenes.size()) + ")");
        }
        const std::filesystem::path file = assetRoot / settings.scenes[static_cast<std::size_t>(index)];
        auto scene = std::make_unique<Scene>(settings, file.stem().string());
        scene->AttachEngine(&engine, &engine.services());
        scene->SetBuildIndex(index);
        SceneLoader(content->assets, content->templates, registry).Load(file, *scene);
        return scene;
    };
}

} // namespace Ostrel::Platform
