#pragma once

#include "platform/audio/SoundCue.h"

#include <filesystem>
#include <map>
#include <string_view>

namespace Ostrel::Platform {

// The cue catalogue: {"cues": {"chop": {"file": "chop.wav", "volume": 0.9, "loop": false}, ...}}.
// File names are relative to the catalogue's folder and may not leave it. Loading checks every
// entry and that its file exists; a fault throws DataError naming the file, the cue and the field.
class SoundCatalogue {
public:
    SoundCatalogue() = default;
    static SoundCatalogue Load(const std::filesystem::path& file);

    const SoundCue* Find(std::string_view name) const;
    const std::map<std::string, SoundCue, std::less<>>& cues() const { return entries; }
    const std::filesystem::path& file() const { return source; }

private:
    std::filesystem::path source;
    std::map<std::string, SoundCue, std::less<>> entries;
};

} // namespace Ostrel::Platform
