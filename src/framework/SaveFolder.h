#pragma once

#include <filesystem>

namespace Ostrel {

// The data folder as an engine service, so the save installer knows where to keep a copy of a save
// it could not read. The program installs it next to the key-value store.
struct SaveFolder {
    std::filesystem::path path;
};

} // namespace Ostrel
