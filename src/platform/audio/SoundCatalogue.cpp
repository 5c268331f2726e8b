/*
 * Reads a JSON cue list into a table keyed by name and looks cues up in it. Load checks each entry
 * before adding it and throws at the first bad one, so the caller gets a complete catalogue or
 * none. Sound files are located relative to the folder of the JSON file.
 */
#include "platform/audio/SoundCatalogue.h"

#include "platform/core/Errors.h"
#include "platform/core/JsonFile.h"

#include <cmath>

namespace Ostrel::Platform {

SoundCatalogue SoundCatalogue::Load(const std::filesystem::path& file)
{
    const nlohmann::json root = ReadJsonFile(file);
    const std::string where = file.string();
    if (!root.is_object() || !root.contains("cues") || !root["cues"].is_object())
        throw DataError(where + ": expected an object with a \"cues\" object");

    SoundCatalogue catalogue;
    catalogue.source = file;
    for (const auto& [name, entry] : root["cues"].items()) {
        const std::string at = where + ": cue \"" + name + "\"";
        if (!entry.is_object()) throw DataError(at + ": expected an object");
        // Unknown fields are refused, so a misspelt "volum" raises an error instead of quietly
        // leaving the default volume.
        for (const auto& [field, value] : entry.items())
            if (field != "file" && field != "volume" && field != "loop")
                throw DataError(at + ": unknown field \"" + field + "\"");

        SoundCue cue;
        cue.name = name;
        if (!entry.contains("file") || !entry["file"].is_string()) throw DataError(at + ": field \"file\" must be a string");
        const std::string relative = NormalizeContentPath(entry["file"].get<std::string>());
        if (relative.empty()) throw DataError(at + ": field \"file\" must name a file inside " + file.parent_path().string());
        cue.file = file.parent_path() / relative;
        if (!std::filesystem::is_regular_file(cue.file))
            throw DataError(at + ": field \"file\": " + cue.file.string() + " does not exist");
        if (entry.contains("volume")) {
            const auto& v = entry["volume"];
            // The type test comes first because get<double>() on a string would throw the JSON
            // library's own error, which does not name the cue.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 || v.get<double>() > 1.0)
                throw DataError(at + ": field \"volume\" must be a number from 0 to 1");
            cue.volume = v.get<float>();
        }
        if (entry.contains("loop")) {
            if (!entry["loop"].is_boolean()) throw DataError(at + ": field \"loop\" must be true or false");
            cue.loop = entry["loop"].get<bool>();
        }
        catalogue.entries.emplace(name, std::move(cue));
    }
    return catalogue;
}

// The result points into this catalogue's own storage, so it must not outlive the catalogue; an
// unknown name gives null.
const SoundCue* SoundCatalogue::Find(std::string_view name) const
{
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
}

} // namespace Ostrel::Platform
