#include "platform/audio/Audio.h"

#include "platform/audio/SoundCatalogue.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Engine.h"

namespace Ostrel::Platform {

namespace {

class SilentAudio final : public Audio {
public:
    void PlayEffect(std::string_view) override {}
    void PlayAmbience(std::string_view, float) override {}
    void SetVolumes(const AudioVolumes& volumes) override { current = volumes; }
};

} // namespace

Audio& Audio::Of(const Scene& scene)
{
    if (Engine* engine = scene.engine())
        if (Audio* audio = engine->services().Find<Audio>()) return *audio;
    static SilentAudio silent;
    return silent;
}

bool Audio::Accept(std::string_view cue, bool ambience)
{
    if (cues && !cue.empty()) {
        const SoundCue* found = cues->Find(cue);
        if (!found || found->loop != ambience) {
            if (reportedUnknown.emplace(cue).second)
                Log::Warning("audio: \"" + std::string(cue) + "\" is not " + (ambience ? "an ambience" : "an effect") +
                             " cue of " + cues->file().string());
            return false;
        }
    }
    if (log.size() < MaxLoggedCues) log.push_back({std::string(cue), Time::Current().time, ambience});
    if (ambience) ambienceCue = std::string(cue);
    return true;
}

} // namespace Ostrel::Platform
