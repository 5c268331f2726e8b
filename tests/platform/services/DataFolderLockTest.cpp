/*
 * Checks that a data folder has one lock holder at a time, inside one process and between two. A
 * helper tries to take a second lock and expects the in-use error; the tests call it while a lock
 * is held, then lock the folder again once the holder is gone.
 */
#include "platform/services/DataFolderLock.h"
#include "platform/services/StorageError.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;

void ExpectInUse(const std::filesystem::path& folder)
{
    try {
        DataFolderLock second(folder);
        FAIL() << "a second lock on " << folder << " was granted";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.cause(), StorageFailure::InUse);
        EXPECT_EQ(std::string(error.what()), "Another Ostrel is using " + folder.string());
    }
}

TEST(DataFolderLock, OneHolderAtATimeAndTheFolderIsFreeAgainWhenItLetsGo)
{
    TempFolder folder;
    {
        DataFolderLock first(folder.Path());
        ExpectInUse(folder.Path());
        // The hold must pass to the new object without the folder becoming free, although the old
        // object still exists.
        DataFolderLock moved = std::move(first);
        ExpectInUse(folder.Path());
    }
    EXPECT_NO_THROW(DataFolderLock again(folder.Path()));
    TempFolder other;
    DataFolderLock here(folder.Path());
    EXPECT_NO_THROW(DataFolderLock there(other.Path()));
}

TEST(DataFolderLock, AnotherProcessHoldsItUntilItIsKilledAndThenTheLockFileLeftBehindDoesNotBlock)
{
    TempFolder folder;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        try {
            DataFolderLock held(folder.Path());
            const char ready = 'r';
            if (write(fds[1], &ready, 1) != 1) _exit(3);
            // Keeps the lock until SIGKILL, so its destructor never runs and nothing in the child
            // tidies up.
            pause();
        } catch (...) {
            // _exit skips the destructors and exit handlers copied by fork; otherwise the child
            // could delete the parent's scratch folder or go on running tests.
            _exit(2);
        }
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking for good.
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1) << "the child could not lock the folder";
    close(fds[0]);

    ExpectInUse(folder.Path());
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child has ended, as kill returns without waiting for that.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(std::filesystem::exists(folder / DataFolderLock::fileName));
    EXPECT_NO_THROW(DataFolderLock after(folder.Path()));
}

} // namespace
} // namespace Ostrel::Platform
