#pragma once

#include "platform/audio/AudioVolumes.h"
#include "platform/audio/PlayedCue.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

class SoundCatalogue;

// Sound: named cues from the sound catalogue, an engine service (services().Get<Audio>()). Playing
// is fire-and-forget like haptics: without a device the game runs silent and nothing here fails.
// An unknown cue name plays nothing and is logged once.
class Audio {
public:
    // The played-cue log keeps the first requests of a run only, so a long session stays small.
    static constexpr std::size_t MaxLoggedCues = 4096;

    explicit Audio(const SoundCatalogue* catalogue = nullptr) : cues(catalogue) {}
    virtual ~Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // One shot of an effect cue.
    virtual void PlayEffect(std::string_view cue) = 0;
    // Loops an ambience cue, cross-fading from the one playing over fadeSeconds (0: a cut). The
    // cue already playing is left alone; an empty name fades the ambience out.
    virtual void PlayAmbience(std::string_view cue, float fadeSeconds) = 0;
    virtual void SetVolumes(const AudioVolumes& volumes) = 0;
    const AudioVolumes& volumes() const { return current; }
    // After each frame's game code; a device in step with the game clock mixes the frame here.
    virtual void EndFrame() {}

    // The game time of the frame under way, which the engine sets before the frame's game code;
    // requests are logged with it.
    void SetFrameTime(double time) { frameTime = time; }

    // What the game asked for, in order (both kinds), for the state dump and tests.
    const std::vector<PlayedCue>& played() const { return log; }
    const std::string& ambience() const { return ambienceCue; }

protected:
    // Checks a request against the catalogue and logs it; false for a name the catalogue lacks.
    bool Accept(std::string_view cue, bool ambience);

    const SoundCatalogue* cues;
    AudioVolumes current;
    std::string ambienceCue;

private:
    std::vector<PlayedCue> log;
    double frameTime = 0.0;
    std::set<std::string, std::less<>> reportedUnknown;
};

} // namespace Ostrel::Platform
