#pragma once

#include <string>
#include <vector>

namespace Ostrel::Testing {

// The allowed include directions between the folders of src/, read from a small table file (one
// layer a line, lowest first; see layers.txt), and a check of every quoted #include of a tree.
class IncludeLayers {
public:
    static IncludeLayers Load(const std::string& tableFile);

    // Whether `file` (a path under src/) may include `included` (the quoted path).
    bool Allows(const std::string& file, const std::string& included) const;

    // One line per offending include, "path:line: includes "x" (folder a may not include folder b)",
    // and one per file whose folder the table does not know.
    std::vector<std::string> Check(const std::string& sourceRoot) const;

private:
    struct Module {
        std::string folder;
        int layer = 0; // line of the table
        int group = 0; // modules joined with '+' share a group
    };

    // The module of a path under src/: the longest folder of the table it starts with.
    const Module* ModuleOf(const std::string& path) const;

    std::vector<Module> modules;
};

} // namespace Ostrel::Testing
