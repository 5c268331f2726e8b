/*
 * Reads JSON and turns parser failures into DataErrors that tell the place. The usual path is one
 * plain parse; after a failure the same text is parsed again with FaultLocator, which tracks the
 * open objects and arrays. The second pass supplies the byte position, reason and field path that
 * ThrowJsonFault puts into its message. Content paths are also checked here, by their text alone,
 * without touching the disk.
 */
#include "platform/core/JsonFile.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace Ostrel::Platform {

namespace {

// Follows the parser through the document so a fault can be told by where it lies in the data
// ("objects[3].components[0].resourceCount"), not only by line and column.
class FaultLocator final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override
    {
        frames.push_back({true, {}, 0});
        return true;
    }
    bool key(string_t& name) override
    {
        // Long keys are cut to 40 bytes to keep the message short.
        frames.back().key = name.size() > 40 ? name.substr(0, 40) + "..." : name;
        return true;
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override
    {
        frames.push_back({false, {}, 0});
        return true;
    }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        faultPosition = position;
        reason = error.what();
        // Keep the parser's reason, drop its own exception tag and position.
        const std::size_t tag = reason.find("] ");
        if (tag != std::string::npos) reason = reason.substr(tag + 2);
        const std::size_t at = reason.find("parse error");
        if (at != std::string::npos) {
            const std::size_t colon = reason.find(": ", at);
            if (colon != std::string::npos) reason = reason.substr(colon + 2);
        }
        path = Path();
        // False stops the parser, so the first fault is the one reported.
        return false;
    }

    std::size_t faultPosition = 0;
    std::string reason;
    std::string path;

private:
    struct Frame {
        bool object;
        std::string key;
        std::size_t index;
    };

    // Where the value being read sits.
    std::string Path() const
    {
        std::string text;
        for (const Frame& frame : frames) {
            if (frame.object) {
                // The key is empty when the fault comes before the object's first key; the path
                // then ends at the enclosing value.
                if (frame.key.empty()) continue;
                if (!text.empty()) text += '.';
                text += frame.key;
            } else {
                text += "[" + std::to_string(frame.index) + "]";
            }
        }
        return text;
    }
    // Counts finished array elements, so during the read of the fourth element the index is 3.
    // Inside an object the key already tells the place, and at the root there is no frame to
    // update.
    bool Value()
    {
        if (!frames.empty() && !frames.back().object) ++frames.back().index;
        return true;
    }
    bool Leave()
    {
        // The closed container is itself a value of its parent, so its frame must go before Value
        // counts it there.
        frames.pop_back();
        return Value();
    }

    std::vector<Frame> frames;
};

} // namespace

void ThrowJsonFault(std::string_view text, std::string_view fileName)
{
    FaultLocator locator;
    nlohmann::json::sax_parse(text.begin(), text.end(), &locator);
    // The parser reports how many bytes it had read; the offending byte is the last of them.
    const std::size_t offset = std::min<std::size_t>(locator.faultPosition == 0 ? 0 : locator.faultPosition - 1, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    std::string reason = locator.reason.empty() ? "the parser gave up" : locator.reason;
    if (reason.size() > 160) reason = reason.substr(0, 160) + "...";
    throw DataError(std::string(fileName) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": malformed JSON" + (locator.path.empty() ? "" : " at " + locator.path) + ": " + reason);
}

nlohmann::json ParseJsonText(std::string_view text, std::string_view fileName)
{
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        // Malformed text, and numbers no double can hold ("1e400"): both told by place and field.
        ThrowJsonFault(text, fileName);
    }
}

std::string NormalizeContentPath(std::string_view relative)
{
    if (relative.empty()) return {};
    const std::filesystem::path path(relative);
    // On Windows "C:a.json" is not absolute yet names a drive, so the root parts are tested
    // separately.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return {};
    // Normalizing first lets "a/../b.json" pass as "b.json", while "a/../../b.json" becomes
    // "../b.json" and is refused by the loop.
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.empty() || normal == ".") return {};
    for (const auto& part : normal)
        if (part == "..") return {};
    return normal.generic_string();
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as stored, so reported positions match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.generic_string() + ": cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ParseJsonText(buffer.str(), file.generic_string());
}

} // namespace Ostrel::Platform
