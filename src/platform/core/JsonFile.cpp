#include "platform/core/JsonFile.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Ostrel::Platform {

nlohmann::json ParseJsonText(std::string_view text, std::string_view fileName)
{
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // The parser reports how many bytes it had read; the offending byte is the last of them.
        const std::size_t offset = std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
        const std::string_view before = text.substr(0, offset);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
        std::string reason = error.what();
        // Keep the parser's reason, drop its own exception tag and position.
        const std::size_t at = reason.find("parse error");
        if (at != std::string::npos) {
            const std::size_t colon = reason.find(": ", at);
            if (colon != std::string::npos) reason = reason.substr(colon + 2);
        }
        throw DataError(std::string(fileName) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": malformed JSON: " + reason);
    }
}

std::string NormalizeContentPath(std::string_view relative)
{
    if (relative.empty()) return {};
    const std::filesystem::path path(relative);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return {};
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.empty() || normal == ".") return {};
    for (const auto& part : normal)
        if (part == "..") return {};
    return normal.generic_string();
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.generic_string() + ": cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ParseJsonText(buffer.str(), file.generic_string());
}

} // namespace Ostrel::Platform
