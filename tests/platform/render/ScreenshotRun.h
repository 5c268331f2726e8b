#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {

// A PNG the game binary wrote, read back for pixel checks.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const;
    // The mean colour of a square of side 2 * half + 1 around (x, y).
    Pixel MeanAround(int x, int y, int half) const;
    // How many pixels in a rectangle are brighter than the threshold on any channel.
    int CountBright(int x0, int y0, int x1, int y1, int threshold) const;
};

// Runs the game binary on a fixture scene in a window under Xvfb (or on $DISPLAY) and reads the
// screenshot it writes. Empty `skipReason` means it ran; otherwise the test should skip with it.
struct ScreenshotRun {
    std::string skipReason;
    int exitCode = -1;
    std::string output;
    Screenshot image;
};

ScreenshotRun TakeScreenshot(const std::string& sceneFile, double at, const std::string& size = "640x360",
                             const std::vector<std::string>& extraArgs = {});

// The reason screenshot tests cannot run here, or empty.
std::string ScreenshotSkipReason();

} // namespace Ostrel::Platform::Testing
