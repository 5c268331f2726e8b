#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/reflect/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace Ostrel::Platform {

class Engine;
class Scene;

// The Engine's scene factory (Engine::SceneFactory) for a project: LoadScene(i) reads
// settings.scenes[i] under assetRoot with the SceneLoader. Templates come from
// <assetRoot>/templates, assets from assetRoot; both are loaded once and kept across scene loads
// (they are read-only). The new scene has its engine and build index before its objects wake.
std::function<std::unique_ptr<Scene>(Engine&, int)> MakeSceneFactory(std::filesystem::path assetRoot, ProjectSettings settings,
                                                                      const TypeRegistry& registry = TypeRegistry::Global());
// The same with templates from a folder of their own (fixture scenes over the game's templates).
std::function<std::unique_ptr<Scene>(Engine&, int)> MakeSceneFactory(std::filesystem::path assetRoot,
                                                                      std::filesystem::path templateRoot,
                                                                      ProjectSettings settings, const TypeRegistry& registry);

} // namespace Ostrel::Platform
