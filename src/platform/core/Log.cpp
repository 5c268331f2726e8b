/*
 * Sends log lines to one shared sink, or to stderr while that sink is empty. A ScopedLogCapture
 * swaps its own sink in and puts the previous one back, so nested captures must end in reverse
 * order.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace Ostrel::Platform {

namespace {

Log::Sink& CurrentSink()
{
    // Built on first use, so logging works even during static initialization.
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    if (const Sink& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

ScopedLogCapture::ScopedLogCapture()
{
    previous = Log::SetSink([this](LogLevel level, std::string_view message) {
        text.append(message);
        text.push_back('\n');
        // The enum values 0 to 2 index the counters directly.
        ++counts[static_cast<int>(level)];
    });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous)); }

int ScopedLogCapture::Count(LogLevel level) const { return counts[static_cast<int>(level)]; }

} // namespace Ostrel::Platform
