#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Testing {

// The real `ostrel` program (OSTREL_BINARY) run as a child process, its output kept in a file.
struct ProcessResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

ProcessResult RunOstrelProcess(const std::vector<std::string>& args, const std::filesystem::path& workFolder);
// The same in a window: on $DISPLAY, else under xvfb-run. WindowSkipReason says why it cannot run
// here (empty when it can).
ProcessResult RunOstrelInWindow(const std::vector<std::string>& args, const std::filesystem::path& workFolder);
std::string WindowSkipReason();

// The same program started without waiting for it, for a test that stops it the hard way.
class RunningOstrel {
public:
    RunningOstrel(const std::vector<std::string>& args, const std::filesystem::path& workFolder);
    ~RunningOstrel(); // kills it if it still runs
    RunningOstrel(const RunningOstrel&) = delete;
    RunningOstrel& operator=(const RunningOstrel&) = delete;

    bool Running();
    // SIGKILL, as a phone's system or a power cut would: nothing of the game runs after it.
    void Kill();
    std::string Output() const;

private:
    int pid = -1;
    std::filesystem::path log;
};

nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// The first object of a scene file's tree (objects and their "children") with that name, or null.
const nlohmann::json* FindNamed(const nlohmann::json& objects, const std::string& name);
void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value);

// A headless run on the data folder `data` with `args` and, when given, an input timeline; its
// files are named after `name` in `workFolder`. Returns the run's --dump-state, or null (with a
// test failure naming the output) when it did not exit 0.
nlohmann::json RunHeadlessDump(const std::filesystem::path& workFolder, const std::string& name,
                               const std::filesystem::path& data, std::vector<std::string> args,
                               const nlohmann::json& timeline = nullptr);

} // namespace Ostrel::Testing
