/*
 * Turns the layer table into a flat list of folders, each with a layer and a group number, and
 * judges includes by comparing those numbers. Check walks a source tree and puts each quoted
 * include to Allows, which finds both sides through ModuleOf. An include may stay in its group or
 * go to a strictly lower layer.
 */
#include "architecture/IncludeLayers.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Ostrel::Testing {

IncludeLayers IncludeLayers::Load(const std::string& tableFile)
{
    std::ifstream in(tableFile);
    if (!in) throw std::runtime_error(tableFile + ": cannot read the layer table");
    IncludeLayers layers;
    std::string line;
    int layer = 0;
    int group = 0;
    while (std::getline(in, line)) {
        // Skipped before the layer is counted, so comments and blank lines don't shift the
        // numbers.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // Counted across the whole table and not per line, so two words on one line share a
            // layer but not a group, and may not include each other.
            ++group;
            std::size_t start = 0;
            // Splits the word at each '+': "a+b" gives "a" from 0 to 1, then "b" from 2 to 3, and
            // start becomes 4, past the size of 3, which ends the loop.
            while (start <= word.size()) {
                const std::size_t plus = word.find('+', start);
                const std::size_t end = plus == std::string::npos ? word.size() : plus;
                layers.modules.push_back({word.substr(start, end - start), layer, group});
                start = end + 1;
            }
        }
        ++layer;
    }
    return layers;
}

const IncludeLayers::Module* IncludeLayers::ModuleOf(const std::string& path) const
{
    const Module* best = nullptr;
    for (const Module& m : modules) {
        // The slash has to follow the folder's name, or "world" would also claim "worldmap/X.h".
        // The size test comes first and keeps that index in range.
        const bool inside = path.size() > m.folder.size() && path.compare(0, m.folder.size(), m.folder) == 0 &&
                            path[m.folder.size()] == '/';
        if (inside && (!best || m.folder.size() > best->folder.size())) best = &m;
    }
    return best;
}

bool IncludeLayers::Allows(const std::string& file, const std::string& included) const
{
    const Module* from = ModuleOf(file);
    const Module* to = ModuleOf(included);
    // Tested before the target, so a file in an unlisted folder is refused whatever it includes.
    if (!from) return false;
    if (!to) return true; // not one of ours (a test helper, a generated header)
    if (from->group == to->group) return true;
    return to->layer < from->layer;
}

std::vector<std::string> IncludeLayers::Check(const std::string& sourceRoot) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        // Relative and with forward slashes, the form ModuleOf compares with the table's folders.
        const std::string file = fs::relative(entry.path(), sourceRoot).generic_string();
        if (!ModuleOf(file)) {
            problems.push_back(file + ": its folder is not in the layer table");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::size_t at = line.find("#include \"");
            // Only blanks may stand before the directive, so an include that is commented out with
            // // is passed over.
            if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
            const std::size_t open = at + 10;
            const std::size_t close = line.find('"', open);
            if (close == std::string::npos) continue;
            const std::string included = line.substr(open, close - open);
            if (Allows(file, included)) continue;
            const Module* from = ModuleOf(file);
            const Module* to = ModuleOf(included);
            problems.push_back(file + ":" + std::to_string(number) + ": includes \"" + included + "\" (" +
                               from->folder + " may not include " + (to ? to->folder : "?") + ")");
        }
    }
    return problems;
}

} // namespace Ostrel::Testing
