#pragma once

#include "platform/services/ProgressKind.h"

#include <optional>
#include <string>

namespace Ostrel::Platform {

// One reported event, as a recorder keeps it.
struct AnalyticsEvent {
    enum class Type { Design, Progress };

    Type type = Type::Design;
    std::string text;                 // design: the event text; progress: optional detail
    float value = 0.0f;               // design events only
    ProgressKind progress = ProgressKind::GameplayStarted; // progress events only
    std::optional<int> number;        // progress: tutorial step or level number, when given

    bool operator==(const AnalyticsEvent&) const = default;
};

} // namespace Ostrel::Platform
