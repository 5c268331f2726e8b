#pragma once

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

private:
    bool quit = false;
    int exitCodeValue = 0;
};

} // namespace Ostrel::Platform
