/*
 * Checks a cue request's name and loop flag against the catalogue, then records what passes.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/SoundCatalogue.h"
#include "platform/core/Log.h"

namespace Ostrel::Platform {

bool Audio::Accept(std::string_view cue, bool ambience)
{
    if (cues && !cue.empty()) {
        const SoundCue* found = cues->Find(cue);
        if (!found || found->loop != ambience) {
            // emplace reports true on the first insertion only, so a repeated bad name warns once.
            if (reportedUnknown.emplace(cue).second)
                Log::Warning("audio: \"" + std::string(cue) + "\" is not " + (ambience ? "an ambience" : "an effect") +
                             " cue of " + cues->file().string());
            return false;
        }
    }
    // A full log drops the entry, but the request is still accepted.
    if (log.size() < MaxLoggedCues) log.push_back({std::string(cue), frameTime, ambience});
    if (ambience) ambienceCue = std::string(cue);
    return true;
}

} // namespace Ostrel::Platform
