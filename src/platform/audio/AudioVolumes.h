#pragma once

namespace Ostrel::Platform {

// Loudness as fractions 0..1. Effects play at master x effects, the looping ambience at
// master x music; each cue adds its own level from the catalogue.
struct AudioVolumes {
    float master = 1.0f;
    float music = 0.7f;
    float effects = 1.0f;

    bool operator==(const AudioVolumes&) const = default;
};

} // namespace Ostrel::Platform
