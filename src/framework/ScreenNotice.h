#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Ostrel {

// A message to the player across the top of the screen for a few seconds, over everything else;
// it takes no presses. Used when a saved game could not be read, and (staying until taken away)
// while saves fail.
class ScreenNotice : public Platform::Component {
    OSTREL_TYPE(ScreenNotice)

public:
    static constexpr float DefaultSeconds = 6.0f;

    template <class V>
    void Fields(V& v)
    {
        v("message", message);
        v("remainingSeconds", remainingSeconds);
        v("stays", stays);
    }

    // Puts a new notice object into the scene.
    static ScreenNotice& Show(Platform::Scene& scene, std::string message, float seconds = DefaultSeconds);
    // One that stays until its owner destroys it, in the row below a timed one so both can be read.
    static ScreenNotice& ShowUntilRemoved(Platform::Scene& scene, std::string message);

    void Update() override;

    std::string message;
    float remainingSeconds = DefaultSeconds; // real time, so a paused game still lets it go
    bool stays = false;

private:
    static ScreenNotice& Make(Platform::Scene& scene, std::string message, float top);
};

} // namespace Ostrel
