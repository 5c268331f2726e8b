/*
 * Installs the built game into a temporary prefix and runs the installed binary, with both steps
 * going through the system shell and judged by exit code and captured output. The steps build on
 * each other: install, check the layout, ask for the version to learn which assets folder was
 * picked, then play one headless frame. Each step writes its own log in the temporary folder, and
 * a failed check prints what that step said.
 */
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// `cmake --install` into a temporary prefix gives a game that runs from there, on its own assets.
namespace Ostrel::Testing {
namespace {

struct Command {
    int exitCode = -1;
    std::string output;
};

Command Shell(const std::string& command, const std::filesystem::path& log)
{
    // The file redirection has to come before 2>&1, or error text would miss the log. Only the log
    // path is quoted here, so callers quote the paths inside their command.
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // std::system gives a wait status, not the exit code itself. A shell that did not exit
    // normally counts as -1, which can't pass for success.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(Install, TheInstalledGameRunsOnItsInstalledAssets)
{
    Platform::Testing::TempFolder folder;
    const std::filesystem::path prefix = folder / "prefix";
    const Command install = Shell(std::string("'") + OSTREL_CMAKE + "' --install '" + OSTREL_BUILD_DIR + "' --prefix '" +
                                      prefix.string() + "' --component Unspecified",
                                  folder / "install.txt");
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::filesystem::path binary = prefix / "bin" / "ostrel";
    const std::filesystem::path assets = prefix / "share" / "ostrel" / "assets";
    ASSERT_TRUE(std::filesystem::is_regular_file(binary));
    EXPECT_TRUE(std::filesystem::is_regular_file(assets / "project.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(assets / "sounds" / "sounds.json"));
    EXPECT_FALSE(std::filesystem::exists(assets / "scenes" / "level.py")) << "the scene generator is not game data";
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share" / "applications" / "ostrel.desktop"));
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "ostrel.png"));

    // Run from another folder, so nothing is found by accident from the working directory.
    const std::string run = "cd '" + folder.Path().string() + "' && '" + binary.string() + "'";
    const Command version = Shell(run + " --version", folder / "version.txt");
    ASSERT_EQ(version.exitCode, 0) << version.output;
    // The expected path is made canonical, since the temporary folder may be reached through a
    // symbolic link.
    EXPECT_NE(version.output.find("(assets: " + std::filesystem::canonical(assets).string() + ")"), std::string::npos)
        << version.output;
    const Command frame = Shell(run + " --headless --frames 1 --save-dir '" + (folder / "data").string() + "'",
                                folder / "frame.txt");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
}

} // namespace
} // namespace Ostrel::Testing
