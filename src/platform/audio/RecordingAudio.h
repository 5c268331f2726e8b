#pragma once

#include "platform/audio/Audio.h"

namespace Ostrel::Platform {

// Plays nothing and keeps every request (played()), for headless runs and tests. Given a
// catalogue it checks the names as the real device does.
class RecordingAudio final : public Audio {
public:
    using Audio::Audio;

    void PlayEffect(std::string_view cue) override { Accept(cue, false); }
    // As on a device, asking for the ambience already playing changes nothing and is not logged.
    void PlayAmbience(std::string_view cue, float) override
    {
        if (cue != ambienceCue) Accept(cue, true);
    }
    void SetVolumes(const AudioVolumes& volumes) override { current = volumes; }
};

} // namespace Ostrel::Platform
