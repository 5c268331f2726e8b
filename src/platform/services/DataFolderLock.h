#pragma once

#include <filesystem>
#include <string>

namespace Ostrel::Platform {

// One copy of the game per data folder: holds an exclusive lock on <folder>/ostrel.lock for as long
// as it lives. The lock is the kernel's (flock), so it goes with the process however that ends; a
// lock file left behind by a killed game never blocks the next start. The file itself stays (it
// holds the last holder's process id, for whoever looks) and is never removed: removing it would
// let two copies lock two different files.
class DataFolderLock {
public:
    static constexpr const char* fileName = "ostrel.lock";

    // Throws StorageError with cause InUse and the message "Another Ostrel is using <folder>" when
    // another process (or another lock in this one) holds the folder; StorageError naming the
    // file when it cannot be made.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& folder() const { return lockedFolder; }

    // The message a second copy stops with.
    static std::string InUseMessage(const std::filesystem::path& folder);

private:
    void Release() noexcept;

    std::filesystem::path lockedFolder;
    int fd = -1;
};

} // namespace Ostrel::Platform
