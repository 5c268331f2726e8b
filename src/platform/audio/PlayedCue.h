#pragma once

#include <string>

namespace Ostrel::Platform {

// One request the game made of the audio service, with the game time of the frame it came in.
struct PlayedCue {
    std::string cue;
    double time = 0.0;
    bool ambience = false;
};

} // namespace Ostrel::Platform
