/*
 * Checks how DataFolder::Resolve settles on the save folder: a given path wins and is created, no
 * path leads to the user's data folder, and an unusable path throws a StorageError.
 */
#include "platform/services/DataFolder.h"
#include "platform/services/StorageError.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;

TEST(DataFolder, GivenSaveDirWinsAndIsCreated)
{
    TempFolder folder;
    const auto nested = folder / "a" / "b";
    EXPECT_EQ(DataFolder::Resolve(nested.string()), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(DataFolder, WithoutSaveDirUsesTheUserDataFolderOfTheGame)
{
    TempFolder folder;
    // SDL builds the Linux pref path from XDG_DATA_HOME; point it at a scratch folder.
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied now, because the setenv below may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    const auto resolved = DataFolder::Resolve(std::nullopt);
    // Put back before the checks, so later tests see the old environment. A variable that was not
    // set is removed, since an empty one is a different state.
    if (previous) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(std::filesystem::weakly_canonical(resolved), std::filesystem::weakly_canonical(folder / "Ostrel"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Ostrel"));
}

TEST(DataFolder, UnusableSaveDirGivesAnErrorNamingIt)
{
    TempFolder folder;
    std::ofstream(folder / "afile") << "x";
    // A regular file is in the way: the first path is that file, and the second would need a
    // folder inside it.
    for (const auto& bad : {folder / "afile", folder / "afile" / "sub"}) {
        try {
            DataFolder::Resolve(bad.string());
            ADD_FAILURE() << "accepted " << bad;
        } catch (const StorageError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.string()), std::string::npos) << error.what();
        }
    }
    // An empty string counts as a given path, so it must fail and not fall back as std::nullopt
    // does.
    EXPECT_THROW(DataFolder::Resolve(std::string()), StorageError);
}

} // namespace
} // namespace Ostrel::Platform
