#include "platform/services/FileAnalytics.h"

#include "platform/services/StorageError.h"

#include <nlohmann/json.hpp>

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
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t written = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + written, sizeof text - written, ".%03dZ", static_cast<int>(millis));
    return text;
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
    nlohmann::json object;
    object["time"] = UtcNow();
    object["type"] = "design";
    object["event"] = std::string(text);
    object["value"] = ShortestDouble(value); // NaN and infinities come out as null, which JSON can hold
    Append(Line(object));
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
