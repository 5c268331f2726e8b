/*
 * Turns each analytics call into an AnalyticsEvent, tagged with its type, and appends it to one
 * list, so designs and progress stay interleaved in the order they were recorded.
 */
#include "platform/services/RecordingAnalytics.h"

namespace Ostrel::Platform {

void RecordingAnalytics::RecordDesign(std::string_view text, float value)
{
    AnalyticsEvent event;
    event.type = AnalyticsEvent::Type::Design;
    event.text = text;
    event.value = value;
    events.push_back(std::move(event));
}

void RecordingAnalytics::RecordProgress(ProgressKind kind, std::optional<int> number, std::string_view text)
{
    AnalyticsEvent event;
    event.type = AnalyticsEvent::Type::Progress;
    event.progress = kind;
    event.number = number;
    event.text = text;
    events.push_back(std::move(event));
}

} // namespace Ostrel::Platform
