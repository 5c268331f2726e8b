#pragma once

#include "platform/core/Object.h"
#include "platform/reflect/TypeInfo.h"

#include <filesystem>
#include <string>

namespace Ostrel::Platform {

// A read-only data object authored in its own JSON file under assets/ (configuration, price lists).
// Loaded once by the AssetLibrary, which owns it; scene fields hold it through Ref<T>. A derived type
// declares OSTREL_TYPE(T) and its Fields like a component does.
class Asset : public Object {
public:
    Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    ~Asset() override = default;

    virtual const TypeInfo& GetTypeInfo() const = 0;

    // Called once its fields are read, with its file, for work the fields alone cannot do (an
    // atlas decoding the image it names). A DataError thrown here fails the load.
    virtual void OnLoaded(const std::filesystem::path& file) { (void)file; }

    // The file name without its extension ("game_config").
    const std::string& name() const { return assetName; }
    // The path relative to the asset root ("config/game_config.json"), as written after "asset:".
    const std::string& path() const { return assetPath; }

private:
    friend class AssetLibrary;

    std::string assetName;
    std::string assetPath;
};

} // namespace Ostrel::Platform
