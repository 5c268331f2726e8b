/*
 * Analytics implementation that holds its events in memory for inspection.
 */
#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/AnalyticsEvent.h"

#include <vector>

namespace Ostrel::Platform {

// Keeps every event in order, for tests.
class RecordingAnalytics final : public Analytics {
public:
    // Refers to the live list: later events and Clear show through it, so copy it to keep a
    // snapshot.
    const std::vector<AnalyticsEvent>& Events() const { return events; }
    void Clear() { events.clear(); }

protected:
    void RecordDesign(std::string_view text, float value) override;
    void RecordProgress(ProgressKind kind, std::optional<int> number, std::string_view text) override;

private:
    std::vector<AnalyticsEvent> events;
};

} // namespace Ostrel::Platform
