/*
 * Runs the engine binary on a fixture scene in a child process and hands back its image, output
 * and exit code. TakeScreenshot first asks ScreenshotSkipReason whether a display can be had, then
 * builds a shell command, reads its output to the end and decodes the PNG before deleting the
 * temporary folder. The pixel helpers of Screenshot sample the decoded RGBA bytes.
 */
#include "ScreenshotRun.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace Ostrel::Platform::Testing {

namespace {

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    std::size_t start = 0;
    // After a trailing colon start equals the size; substr allows that and yields an empty entry,
    // which is skipped.
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

Screenshot::Pixel Screenshot::At(int x, int y) const
{
    // Coordinates outside the image read its nearest edge pixel. The image must not be empty, as
    // clamp needs a lower limit no greater than the upper.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows follow each other with four bytes a pixel: at a width of 1280, pixel (2, 1) starts at
    // byte (1280 + 2) * 4 = 5128.
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

Screenshot::Pixel Screenshot::MeanAround(int x, int y, int half) const
{
    long r = 0, g = 0, b = 0, n = 0;
    // A half of 1 averages 3 by 3 pixels. It must not be negative, or n stays 0 and the division
    // fails.
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            Pixel p = At(x + dx, y + dy);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

int Screenshot::CountBright(int x0, int y0, int x1, int y1, int threshold) const
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Pixel p = At(x, y);
            // The strongest channel decides, so a pure red counts as bright as white does. The x1
            // and y1 edges are excluded.
            if (std::max({p.r, p.g, p.b}) > threshold) ++count;
        }
    }
    return count;
}

std::string ScreenshotSkipReason()
{
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || OnPath("xvfb-run")) return {};
    return "no X display and no xvfb-run: install xvfb and xauth to run the screenshot tests";
}

ScreenshotRun TakeScreenshot(const std::string& sceneFile, double at, const std::string& size,
                             const std::vector<std::string>& extraArgs)
{
    ScreenshotRun run;
    run.skipReason = ScreenshotSkipReason();
    if (!run.skipReason.empty()) return run;

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run in parallel out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("ostrel-shot-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path png = folder / "shot.png";

    std::string command;
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, just as in ScreenshotSkipReason; -a lets xvfb-run pick a
    // free server number.
    if (!(display && *display)) command += "xvfb-run -a -s '-screen 0 1280x720x24' ";
    // The sanitizer build reports leaks inside Mesa and X11 at exit; the project's list of those
    // keeps them from failing the run (ctest sets the same for the test binary itself).
    command += "env LSAN_OPTIONS=" + Quote("suppressions=" + std::string(OSTREL_TEST_FIXTURES) + "/../lsan.supp:print_suppressions=0") + " ";
    command += Quote(OSTREL_BINARY) + " --scene " + Quote(std::string(OSTREL_TEST_FIXTURES) + "/render/" + sceneFile) +
               " --screenshot " + Quote(png.string()) + " --at " + std::to_string(at) + " --size " + size +
               " --save-dir " + Quote((folder / "save").string());
    for (const auto& arg : extraArgs) command += " " + Quote(arg);
    // popen passes on standard output only, so errors are merged into it.
    command += " 2>&1";

    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        run.output = "cannot start: " + command;
        return run;
    }
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    // The exit status has a meaning only after a normal exit; any other end becomes -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the PNG holds. If the load fails, rgba stays
    // empty.
    if (std::uint8_t* data = stbi_load(png.string().c_str(), &run.image.width, &run.image.height, &channels, 4)) {
        run.image.rgba.assign(data, data + static_cast<std::size_t>(run.image.width) * static_cast<std::size_t>(run.image.height) * 4);
        stbi_image_free(data);
    }
    std::filesystem::remove_all(folder);
    return run;
}

} // namespace Ostrel::Platform::Testing
