#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Ostrel::App {

// What the command line asks for. Parsing checks every value up front, so a run never starts on a
// half-understood command.
struct Options {
    enum class Command { Play, Help, Version, SaveShow, SaveReset, SaveLoad };

    Command command = Command::Play;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> input;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> saveDir;
    std::optional<std::filesystem::path> recordFile; // save load FILE
    std::optional<std::filesystem::path> dumpState;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAt = 0.0;
    int width = 1280;
    int height = 720;
    std::optional<std::filesystem::path> scene;
    bool stats = false;
    bool uncapped = false;
    bool mute = false;  // a window without sound
    bool sound = false; // a headless run with sound, lock-stepped to the game clock
    bool autopilot = false;
    std::optional<int> autopilotDays; // --autopilot-days N: new game after each finish until N game days
    std::optional<double> screenshotEvery;    // --screenshot-every S DIR: a picture each S s of run time
    std::optional<std::filesystem::path> screenshotFolder;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    bool cheats = false;
};

struct UsageError {
    std::string message;
};

// Parses the arguments after the program name. A UsageError says what is wrong in one line.
std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints (and a usage error follows with).
std::string UsageText();

} // namespace Ostrel::App
