/*
 * Works out the asset folder on the first call and returns copies of that path afterwards.
 */
#include "app/AssetFolder.h"

#include <SDL.h>

namespace Ostrel::App {

std::filesystem::path GameAssetFolder()
{
    static const std::filesystem::path folder = [] {
        if (char* base = SDL_GetBasePath()) {
            const std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "ostrel" / "assets";
            SDL_free(base);
            std::error_code error;
            // With an error code this returns false instead of throwing, which leads to the source
            // tree's folder.
            if (std::filesystem::is_regular_file(installed / "project.json", error))
                return std::filesystem::weakly_canonical(installed, error);
        }
        return std::filesystem::path(OSTREL_ASSET_DIR);
    }();
    return folder;
}

} // namespace Ostrel::App
