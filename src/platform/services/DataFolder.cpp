/*
 * Turns an optional save folder into the path the game keeps its data in, or throws StorageError.
 * Resolve and ResolveExisting both start from Locate, which picks the given folder or SDL's.
 * Resolve then creates the folder and tries a write, while ResolveExisting only looks at its
 * status.
 */
#include "platform/services/DataFolder.h"

#include "platform/services/StorageError.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace Ostrel::Platform {

namespace {

std::filesystem::path Locate(const std::optional<std::string>& saveDir)
{
    std::filesystem::path folder;
    if (saveDir) {
        // No value selects SDL's folder, but an empty string is refused rather than treated as no
        // value.
        if (saveDir->empty()) {
            throw StorageError("the save folder given is an empty path");
        }
        std::error_code error;
        // Fixes a relative path against the current directory, so a later change of directory does
        // not move it: "saves" under /home/me becomes /home/me/saves. The folder need not exist
        // yet.
        folder = std::filesystem::absolute(*saveDir, error);
        if (error) {
            throw StorageError("cannot use the save folder '" + *saveDir + "': " + error.message());
        }
    } else {
        // An empty organisation keeps the path to one level: <user data>/Ostrel/.
        char* prefPath = SDL_GetPrefPath("", DataFolder::appName);
        if (prefPath == nullptr) {
            throw StorageError(std::string("cannot find the user data folder (") + SDL_GetError() +
                               "); give a save folder explicitly");
        }
        // The path takes its own copy first, because SDL allocated the string and it must be given
        // back with SDL_free.
        folder = prefPath;
        SDL_free(prefPath);
    }
    return folder;
}

} // namespace

std::filesystem::path DataFolder::Resolve(const std::optional<std::string>& saveDir)
{
    std::filesystem::path folder = Locate(saveDir);
    EnsureWritable(folder);
    return folder;
}

std::filesystem::path DataFolder::ResolveExisting(const std::optional<std::string>& saveDir)
{
    std::filesystem::path folder = Locate(saveDir);
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status))
        throw StorageError("the data folder '" + folder.string() + "' does not exist", StorageFailure::Missing);
    if (!std::filesystem::is_directory(status))
        throw StorageError("the data folder '" + folder.string() + "' is not a folder", StorageFailure::Missing);
    return folder;
}

void DataFolder::EnsureWritable(const std::filesystem::path& folder)
{
    std::error_code error;
    // Makes missing parents too; a folder that is already there is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw StorageError("cannot create the data folder '" + folder.string() + "': " + error.message());
    }
    if (!std::filesystem::is_directory(folder, error)) {
        throw StorageError("the data folder '" + folder.string() + "' is not a folder");
    }
    // Permissions bits do not tell the whole story (read-only mounts, ACLs, root), so try it.
    const std::filesystem::path probe = folder / ".write-probe";
    std::FILE* file = std::fopen(probe.string().c_str(), "wb");
    if (file == nullptr) {
        // Saved at once, since building the message can change errno.
        const int code = errno;
        throw StorageError("the data folder '" + folder.string() + "' is not writable: " + std::strerror(code),
                           StorageFailure::ReadOnly);
    }
    std::fclose(file);
    // Passing error keeps a failed removal from throwing; the result is ignored because the write
    // has already been proven.
    std::filesystem::remove(probe, error);
}

} // namespace Ostrel::Platform
