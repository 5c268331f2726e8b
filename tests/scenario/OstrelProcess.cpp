/*
 * Runs the game binary as a child process for the scenario tests and collects its stdout and
 * stderr in a log file in the work folder. The blocking calls build a shell command and return
 * once it has ended; RunningOstrel forks and executes the binary directly, so its pid is the game
 * itself and a kill reaches it. The two ways write to different log files. The remaining functions
 * read, write and search the JSON that goes in and comes out.
 */
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Ostrel::Testing {

namespace {

// Single quotes keep every character of an argument as it is; a quote inside is closed, escaped
// and reopened.
std::string Quote(const std::string& arg)
{
    // For example, it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// A DISPLAY that is set but empty counts as no display.
bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// `command` arrives as a prefix that the shell must parse, so it is not quoted and has to be empty
// or end in a space.
ProcessResult Run(std::string command, const std::vector<std::string>& args, const std::filesystem::path& workFolder)
{
    const std::filesystem::path log = workFolder / "ostrel-output.txt";
    command += Quote(OSTREL_BINARY);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // The order matters: stdout goes to the file first, then stderr follows it there. The file is
    // truncated, so the output belongs to this run alone.
    command += " > " + Quote(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ProcessResult result;
    // -1 stands for a shell that could not be started or did not exit normally.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

} // namespace

ProcessResult RunOstrelProcess(const std::vector<std::string>& args, const std::filesystem::path& workFolder)
{
    return Run({}, args, workFolder);
}

// An empty string means that the window scenarios can run.
std::string WindowSkipReason()
{
    if (HasDisplay() || std::system("command -v xvfb-run > /dev/null 2>&1") == 0) return {};
    return "no X display and no xvfb-run: install xvfb and xauth to run the window scenarios";
}

// Uses the present display or wraps the game in a virtual one, where -a picks a free server
// number. The variable is set through `env` because xvfb-run expects a command after its options,
// not an assignment.
ProcessResult RunOstrelInWindow(const std::vector<std::string>& args, const std::filesystem::path& workFolder)
{
    std::string prefix = HasDisplay() ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
    // The sanitizer build reports leaks inside Mesa and X11 at exit; the project's list keeps them
    // from failing the run.
    prefix += "env LSAN_OPTIONS=" + Quote("suppressions=" + std::string(OSTREL_TEST_FIXTURES) + "/../lsan.supp:print_suppressions=0") + " ";
    return Run(prefix, args, workFolder);
}

RunningOstrel::RunningOstrel(const std::vector<std::string>& args, const std::filesystem::path& workFolder)
    : log(workFolder / "ostrel-running-output.txt")
{
    std::vector<std::string> argv{OSTREL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers refer into `argv`, which must not change from here until execv; the list has to
    // end in a null pointer.
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    const std::string logPath = log.string();
    pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + argv.front());
    if (pid == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // execv returns only on failure. _exit then ends the child at once, without running the
        // exit handlers it copied from the test process.
        execv(raw.front(), raw.data());
        _exit(127);
    }
}

// A test that leaves early through a failed ASSERT still leaves no game process behind.
RunningOstrel::~RunningOstrel()
{
    if (Running()) Kill();
}

// waitpid with WNOHANG gives 0 while the child lives. Once it has ended, the call reaps it and the
// pid is cleared, so a later Kill cannot hit a process that reuses the number.
bool RunningOstrel::Running()
{
    if (pid <= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) return true;
    pid = -1;
    return false;
}

// SIGKILL cannot be caught, so the game gets no chance to save on the way out. The wait makes sure
// that it is gone before a test reads its data; after an earlier end this does nothing.
void RunningOstrel::Kill()
{
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// Can be called while the game runs and then gives what has been written so far.
std::string RunningOstrel::Output() const
{
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Depth first, a parent before its children. The pointer leads into `objects` and is valid only as
// long as that value lives unchanged; null means no match.
const nlohmann::json* FindNamed(const nlohmann::json& objects, const std::string& name)
{
    for (const auto& object : objects) {
        if (object.value("name", "") == name) return &object;
        if (object.contains("children"))
            if (const nlohmann::json* found = FindNamed(object["children"], name)) return found;
    }
    return nullptr;
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in);
}

void WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value)
{
    std::ofstream out(file);
    out << value.dump(2) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Files are named after `name`, so runs with different names keep their dumps side by side. A null
// timeline passes no input, while an empty array is still written and passed. A failed run gives
// null.
nlohmann::json RunHeadlessDump(const std::filesystem::path& workFolder, const std::string& name,
                               const std::filesystem::path& data, std::vector<std::string> args,
                               const nlohmann::json& timeline)
{
    const auto dump = workFolder / (name + ".json");
    if (!timeline.is_null()) {
        const auto input = workFolder / (name + ".input.json");
        WriteJsonFile(input, timeline);
        args.insert(args.end(), {"--input", input.string()});
    }
    args.insert(args.end(), {"--headless", "--save-dir", data.string(), "--dump-state", dump.string()});
    const ProcessResult run = RunOstrelProcess(args, workFolder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (run.exitCode != 0) return {};
    return ReadJsonFile(dump);
}

} // namespace Ostrel::Testing
