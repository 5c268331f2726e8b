#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Errors.h"
#include "platform/reflect/TypeRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Loads asset files ({"type": "GameConfig", ...fields} under the asset root) once each and owns
// them; "asset:config/game_config.json" references resolve here. Assets may reference other assets
// (cycles included); they never reference scene objects or templates.
class AssetLibrary {
public:
    explicit AssetLibrary(std::filesystem::path root, const TypeRegistry& registry = TypeRegistry::Global());
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;
    ~AssetLibrary();

    const std::filesystem::path& root() const { return assetRoot; }

    // The asset at `path` (relative to the root), loaded on first request. DataError when the
    // file is missing or bad; nothing stays loaded from a failed load.
    Asset& Load(std::string_view path);
    template <class T>
    T& Load(std::string_view path)
    {
        Asset& asset = Load(path);
        if (auto* typed = dynamic_cast<T*>(&asset)) return *typed;
        throw DataError(FileName(asset.path()) + ": is a " + std::string(asset.GetTypeInfo().name) + ", expected a " +
                        std::string(T::TypeName));
    }
    // Null unless already loaded.
    Asset* Find(std::string_view path) const;
    std::size_t size() const { return assets.size(); }

    // How messages name an asset file.
    std::string FileName(std::string_view path) const;

private:
    class Resolver;

    std::filesystem::path assetRoot;
    const TypeRegistry& types;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets;
};

} // namespace Ostrel::Platform
