#pragma once

#include <filesystem>

namespace Ostrel::App {

// The game's assets: share/ostrel/assets beside an installed binary (bin/ostrel), found from the
// binary's own location so an installed game runs from any folder; else the source tree's
// assets folder the build was made from.
std::filesystem::path GameAssetFolder();

} // namespace Ostrel::App
