#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Ostrel {

// A message to the player across the top of the screen for a few seconds, over everything else;
// it takes no presses. Used when a saved game could not be read.
class ScreenNotice : public Platform::Component {
    OSTREL_TYPE(ScreenNotice)

public:
    static constexpr float DefaultSeconds = 6.0f;

    template <class V>
    void Fields(V& v)
    {
        v("message", message);
        v("remainingSeconds", remainingSeconds);
    }

    // Puts a new notice object into the scene.
    static ScreenNotice& Show(Platform::Scene& scene, std::string message, float seconds = DefaultSeconds);

    void Update() override;

    std::string message;
    float remainingSeconds = DefaultSeconds; // real time, so a paused game still lets it go
};

} // namespace Ostrel
