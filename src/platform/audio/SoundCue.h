#pragma once

#include <filesystem>
#include <string>

namespace Ostrel::Platform {

// One entry of the sound catalogue: a WAV file and how loud it plays (0..1). Looping cues are
// ambience; the rest are one-shot effects.
struct SoundCue {
    std::string name;
    std::filesystem::path file;
    float volume = 1.0f;
    bool loop = false;
};

} // namespace Ostrel::Platform
