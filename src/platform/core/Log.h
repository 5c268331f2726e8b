#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

enum class LogLevel { Info, Warning, Error };

// The engine's debug log: one line per message, to stderr unless a sink is installed (tests
// install one to read what was logged).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Returns the previous sink so a scope can restore it.
    static Sink SetSink(Sink sink);
};

// Installs a sink for the lifetime of the scope and keeps every line, for tests.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::string& Text() const { return text; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const { return text.find(fragment) != std::string::npos; }

private:
    Log::Sink previous;
    std::string text;
    int counts[3] = {0, 0, 0};
};

} // namespace Ostrel::Platform
