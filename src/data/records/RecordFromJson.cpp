/*
 * Turns single JSON values into checked floats, integers and map keys, and rejects object keys
 * that no field claimed. A failed check ends in FailJson, which throws, so the code after a check
 * can rely on it. Messages join the caller's path with the problem and cut the offending text to a
 * bounded length.
 */
#include "data/records/RecordFromJson.h"

namespace Ostrel::RecordDetail {

namespace {

constexpr std::size_t QuotedLength = 80;

} // namespace

std::string QuoteJson(const nlohmann::ordered_json& value)
{
    // The replace handler substitutes invalid UTF-8; the default one would throw its own error
    // here and hide the real problem.
    std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.size() > QuotedLength) text = text.substr(0, QuotedLength) + "...";
    return text;
}

void FailJson(const std::string& path, const std::string& problem) { throw RecordJsonError(path + " " + problem); }

float FloatFromJson(const nlohmann::ordered_json& json, const std::string& path)
{
    if (!json.is_number()) FailJson(path, "must be a number, not " + QuoteJson(json));
    const double number = json.get<double>();
    // Checked while still a double: 1e39 is finite here but does not fit a float.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        FailJson(path, "is out of range for a float: " + QuoteJson(json));
    return static_cast<float>(number);
}

std::int64_t IntegerFromJson(const nlohmann::ordered_json& json, const std::string& path, std::int64_t min, std::int64_t max)
{
    const std::string range = " from " + std::to_string(min) + " to " + std::to_string(max);
    // Numbers above the signed 64-bit range are held unsigned and would wrap in a signed read, so
    // they are compared unsigned first. Only max is tested here, which relies on min being zero or
    // less.
    if (json.is_number_unsigned()) {
        const auto number = json.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(max)) FailJson(path, "must be a whole number" + range + ", not " + QuoteJson(json));
        return static_cast<std::int64_t>(number);
    }
    // 3.0 is held as a float, so it is refused although its value is whole.
    if (!json.is_number_integer()) FailJson(path, "must be a whole number" + range + ", not " + QuoteJson(json));
    const auto number = json.get<std::int64_t>();
    if (number < min || number > max) FailJson(path, "must be a whole number" + range + ", not " + QuoteJson(json));
    return number;
}

int MapKeyFromJson(const std::string& key, const std::string& path)
{
    int number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // Only the form the writer makes ("3", "-1"), so what is stored reads back as the same text.
    if (error != std::errc() || end != key.data() + key.size() || std::to_string(number) != key)
        FailJson(path, "has a key that is not a whole number: " + QuoteJson(nlohmann::ordered_json(key)));
    return number;
}

void RecordJsonReader::RefuseUnknownKeys(std::string_view recordName) const
{
    for (const auto& [key, element] : object.items()) {
        if (seen.count(key)) continue;
        const std::string shown = key.size() > QuotedLength ? key.substr(0, QuotedLength) + "..." : key;
        FailJson(path.empty() ? shown : path + "." + shown, "is not a field of " + std::string(recordName));
    }
}

} // namespace Ostrel::RecordDetail
