#include "platform/services/DataFolderLock.h"

#include "platform/services/StorageError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Ostrel::Platform {

std::string DataFolderLock::InUseMessage(const std::filesystem::path& folder)
{
    return "Another Ostrel is using " + folder.string();
}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : lockedFolder(folder)
{
    const std::filesystem::path path = folder / fileName;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        throw StorageError("cannot make the lock file '" + path.string() + "': " + std::strerror(code),
                           code == EROFS || code == EACCES || code == EPERM ? StorageFailure::ReadOnly
                                                                            : StorageFailure::Other);
    }
    // flock, not fcntl: an fcntl lock belongs to the process, so a second lock taken by the same
    // process (a test, or a tool that runs the game in-process) would silently succeed.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int code = errno;
        Release();
        if (code == EWOULDBLOCK) throw StorageError(InUseMessage(folder), StorageFailure::InUse);
        throw StorageError("cannot lock '" + path.string() + "': " + std::strerror(code));
    }
    // For a person wondering which process holds it; nothing reads it back.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : lockedFolder(std::move(other.lockedFolder)), fd(std::exchange(other.fd, -1))
{}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        lockedFolder = std::move(other.lockedFolder);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

void DataFolderLock::Release() noexcept
{
    // Closing the only descriptor of the open file drops the lock.
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace Ostrel::Platform
