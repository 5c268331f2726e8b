#include "platform/services/FileAnalytics.h"

#include "platform/services/StorageError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>

namespace Ostrel::Platform {

namespace {

std::string UtcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Events come in bursts within one second: the calendar part is worked out once per second.
    thread_local std::time_t lastSeconds = -1;
    thread_local std::string lastPrefix;
    if (seconds != lastSeconds) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[32];
        const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
        lastPrefix.assign(text, written);
        lastSeconds = seconds;
    }
    const int ms = static_cast<int>(millis);
    std::string stamp = lastPrefix;
    stamp += '.';
    stamp += static_cast<char>('0' + ms / 100);
    stamp += static_cast<char>('0' + ms / 10 % 10);
    stamp += static_cast<char>('0' + ms % 10);
    stamp += 'Z';
    return stamp;
}

// The float's shortest text read back as a double, so 0.1f is logged as 0.1, not 0.10000000149.
double ShortestDouble(float value)
{
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    double wide = 0.0;
    std::from_chars(text, result.ptr, wide);
    return wide;
}

std::string Line(const nlohmann::json& object)
{
    // Event texts come from game code and may hold any bytes; replace broken UTF-8 rather than throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A text as a JSON string. Plain printable ASCII, which is what the game's event texts are, needs
// no escaping; anything else goes through the JSON library, broken UTF-8 replaced.
void AppendQuoted(std::string& out, std::string_view text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// A number as the JSON library writes it: a whole number as "12.0", anything else through the library.
void AppendNumber(std::string& out, double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
        if (value == 0.0) {
            out += std::signbit(value) ? "-0.0" : "0.0";
            return;
        }
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr;
        out.append(text, end);
        out += ".0";
        return;
    }
    out += nlohmann::json(value).dump();
}

} // namespace

FileAnalytics::FileAnalytics(const std::filesystem::path& dataFolder) : filePath(dataFolder / fileName)
{
    file = std::fopen(filePath.string().c_str(), "ab");
    if (file == nullptr) {
        const int code = errno;
        throw StorageError("cannot open the analytics log '" + filePath.string() + "': " + std::strerror(code));
    }
}

FileAnalytics::~FileAnalytics()
{
    Flush();
    std::fclose(file);
}

void FileAnalytics::RecordDesign(std::string_view text, float value)
{
    // The line the JSON library would write for {"time", "type", "event", "value"} (keys in its
    // sorted order), put together directly: a conversion or a purchase logs one of these per press.
    std::string line = "{\"event\":";
    AppendQuoted(line, text);
    line += ",\"time\":\"";
    line += UtcNow();
    line += "\",\"type\":\"design\",\"value\":";
    AppendNumber(line, ShortestDouble(value)); // NaN and infinities come out as null, which JSON can hold
    line += "}\n";
    Append(std::move(line));
}

void FileAnalytics::RecordProgress(ProgressKind kind, std::optional<int> number, std::string_view text)
{
    nlohmann::json object;
    object["time"] = UtcNow();
    object["type"] = "progress";
    object["progress"] = std::string(ProgressKindName(kind));
    if (number) {
        object["number"] = *number;
    }
    if (!text.empty()) {
        object["text"] = std::string(text);
    }
    Append(Line(object));
}

void FileAnalytics::Append(std::string line)
{
    buffer += line;
    if (buffer.size() >= maxBuffered) {
        Flush();
    }
}

void FileAnalytics::FlushIfDue(double unscaledTime)
{
    if (buffer.empty()) {
        deadlineSet = false;
        return;
    }
    // The clock starts at the first frame that sees unwritten lines, since events carry no frame time.
    if (!deadlineSet) {
        deadlineSet = true;
        deadline = unscaledTime + flushInterval;
    }
    if (unscaledTime >= deadline) {
        Flush();
    }
}

void FileAnalytics::Flush()
{
    deadlineSet = false;
    if (buffer.empty()) {
        return;
    }
    const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size() && std::fflush(file) == 0;
    if (!written && !reportedFailure) {
        // Analytics must never stop the game; say it once and drop what could not be written.
        reportedFailure = true;
        std::cerr << "analytics: cannot write '" << filePath.string() << "': " << std::strerror(errno) << "\n";
    }
    buffer.clear();
}

} // namespace Ostrel::Platform
