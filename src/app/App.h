#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Ostrel::App {

// The whole `ostrel` program, callable in-process (tests) with its output streams. Exit codes:
// 0 done, 1 the run failed (a message names what), 2 bad command line (usage on `err`).
int RunOstrel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace Ostrel::App

// main()'s body: the arguments after the program name, on the process's streams.
int RunOstrel(int argc, char** argv);
