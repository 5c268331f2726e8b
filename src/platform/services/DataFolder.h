#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Ostrel::Platform {

// The folder that holds the save store and the analytics log.
class DataFolder {
public:
    static constexpr const char* appName = "Ostrel";

    // A folder given by the caller (the command line's save dir) wins over the platform's user
    // data folder (SDL's pref path). The folder is created if needed and checked for writing;
    // throws StorageError naming the path when it cannot be used.
    static std::filesystem::path Resolve(const std::optional<std::string>& saveDir);

    // The same folder for the save tools, which must not make one: a folder given that does not
    // exist (or is not a folder) throws StorageError with cause Missing naming it. The platform's
    // user data folder comes from SDL, which makes it if needed (it is the user's own folder).
    static std::filesystem::path ResolveExisting(const std::optional<std::string>& saveDir);

    // Creates the folder if needed and proves a file can be created in it; throws StorageError
    // naming the path otherwise.
    static void EnsureWritable(const std::filesystem::path& folder);
};

} // namespace Ostrel::Platform
