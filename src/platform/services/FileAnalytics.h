#pragma once

#include "platform/services/Analytics.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace Ostrel::Platform {

// Appends one JSON object per line to analytics.jsonl in the data folder:
//   {"time":"2024-05-01T12:00:00.123Z","type":"design","event":"Player Death","value":0}
//   {"time":"...","type":"progress","progress":"tutorialStepStarted","number":2}
// Lines are buffered and written at most flushInterval seconds after the first unwritten one
// (FlushIfDue is driven by the frame loop), when the buffer grows large, and on destruction; a
// killed process loses at most those few seconds of events, never a save.
class FileAnalytics final : public Analytics {
public:
    static constexpr const char* fileName = "analytics.jsonl";
    static constexpr double flushInterval = 2.0;

    // Throws StorageError naming the file when it cannot be opened for appending.
    explicit FileAnalytics(const std::filesystem::path& dataFolder);
    ~FileAnalytics() override;

    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void FlushIfDue(double unscaledTime) override;
    void Flush() override;

    const std::filesystem::path& FilePath() const { return filePath; }

protected:
    void RecordDesign(std::string_view text, float value) override;
    void RecordProgress(ProgressKind kind, std::optional<int> number, std::string_view text) override;

private:
    void Append(std::string line);

    static constexpr std::size_t maxBuffered = 64 * 1024;

    std::filesystem::path filePath;
    std::FILE* file = nullptr;
    std::string buffer;
    bool deadlineSet = false;
    double deadline = 0.0;
    bool reportedFailure = false;
};

} // namespace Ostrel::Platform
