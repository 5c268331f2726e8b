#pragma once

#include "platform/services/ProgressKind.h"

#include <optional>
#include <string_view>

namespace Ostrel::Platform {

// Outgoing analytics. Reporting never fails towards the game: a service that cannot deliver
// says so on its own channel and the game carries on.
class Analytics {
public:
    virtual ~Analytics() = default;

    // A design event: a text the game builds itself and a value.
    void DesignEvent(std::string_view text, float value = 0.0f) { RecordDesign(text, value); }

    // A progression milestone with an optional step or level number and an optional text.
    void ProgressEvent(ProgressKind kind, std::optional<int> number = std::nullopt, std::string_view text = {})
    {
        RecordProgress(kind, number, text);
    }

    // Called every frame with the unscaled time in seconds; services that buffer deliver here.
    virtual void FlushIfDue(double unscaledTime) { static_cast<void>(unscaledTime); }
    // Delivers everything buffered now (at exit, before a scene reload).
    virtual void Flush() {}

protected:
    virtual void RecordDesign(std::string_view text, float value) = 0;
    virtual void RecordProgress(ProgressKind kind, std::optional<int> number, std::string_view text) = 0;
};

} // namespace Ostrel::Platform
