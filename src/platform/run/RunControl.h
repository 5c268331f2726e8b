#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Ostrel::Platform {

// How the game ends its run (a headless run without --frames lasts until then; a window closes):
// the app installs one as an engine service and stops after the frame in which a quit was asked.
class RunControl {
public:
    void RequestQuit(int code = 0)
    {
        quit = true;
        exitCodeValue = code;
    }
    bool quitRequested() const { return quit; }
    int exitCode() const { return exitCodeValue; }

    // Set while the game holds progress its store refused (the reason, in words for the player),
    // cleared by the next save that succeeds. A run that ends with it set exits with code 1.
    void SetUnsavedChanges(std::optional<std::string> reason) { unsaved = std::move(reason); }
    const std::optional<std::string>& unsavedChanges() const { return unsaved; }

private:
    bool quit = false;
    int exitCodeValue = 0;
    std::optional<std::string> unsaved;
};

} // namespace Ostrel::Platform
