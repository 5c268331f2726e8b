/*
 * Writes the settings as JSON text and reads them back. Reading starts from a default
 * GameSettings, and each helper overwrites its one field only when the stored value passes the
 * check, so a bad value costs that setting alone. A refused value adds a line to `problems`, while
 * an absent field keeps its default without one.
 */
#include "menus/GameSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

using Json = nlohmann::json;

void ReadVolume(const Json& root, const char* name, float& into, std::vector<std::string>& problems)
{
    // The key must be known to exist first, because indexing a const JSON object with a missing
    // key is undefined.
    if (!root.contains(name)) return;
    const Json& value = root[name];
    // The type test comes first since get<double>() throws on a string. Whole numbers pass as
    // well: 1 becomes 1.0f, while 1.2 and -0.1 are refused.
    if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0.0 && value.get<double>() <= 1.0)
        into = value.get<float>();
    else
        problems.push_back(std::string("field \"") + name + "\": expected a number from 0 to 1");
}

void ReadBool(const Json& root, const char* name, bool& into, std::vector<std::string>& problems)
{
    if (!root.contains(name)) return;
    if (root[name].is_boolean()) into = root[name].get<bool>();
    else problems.push_back(std::string("field \"") + name + "\": expected true or false");
}

// Accepts only an integer found in `allowed`: for the frame cap 60 is taken, while 75 and 60.0 are
// refused and `into` keeps its value.
template <std::size_t N>
void ReadChoice(const Json& root, const char* name, const std::array<int, N>& allowed, int& into,
                std::vector<std::string>& problems)
{
    if (!root.contains(name)) return;
    const Json& value = root[name];
    // Compared at 64 bits, so a large number cannot be narrowed into a match: 4294967356 would
    // become 60 as a 32-bit int.
    if (value.is_number_integer() && std::find(allowed.begin(), allowed.end(), value.get<std::int64_t>()) != allowed.end()) {
        into = static_cast<int>(value.get<std::int64_t>());
        return;
    }
    std::string list;
    // For the frame caps this builds "30, 60, 120, 0".
    for (int option : allowed) list += (list.empty() ? "" : ", ") + std::to_string(option);
    problems.push_back(std::string("field \"") + name + "\": expected one of " + list);
}

} // namespace

std::string GameSettings::ToJson() const
{
    // The ordered type keeps the fields in the order they are added, where plain json would sort
    // them by name.
    nlohmann::ordered_json out;
    out["version"] = Version;
    out["masterVolume"] = masterVolume;
    out["musicVolume"] = musicVolume;
    out["effectsVolume"] = effectsVolume;
    out["haptics"] = haptics;
    out["shadows"] = shadows;
    out["shadowMapSize"] = shadowMapSize;
    out["fullscreen"] = fullscreen;
    out["frameCap"] = frameCap;
    return out.dump();
}

GameSettings GameSettings::FromJson(const std::string& text, std::vector<std::string>& problems)
{
    GameSettings settings;
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // handled below together with valid JSON that is not an object.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back("not a JSON object");
        return settings;
    }
    ReadVolume(root, "masterVolume", settings.masterVolume, problems);
    ReadVolume(root, "musicVolume", settings.musicVolume, problems);
    ReadVolume(root, "effectsVolume", settings.effectsVolume, problems);
    ReadBool(root, "haptics", settings.haptics, problems);
    ReadBool(root, "shadows", settings.shadows, problems);
    ReadChoice(root, "shadowMapSize", ShadowMapSizes, settings.shadowMapSize, problems);
    ReadBool(root, "fullscreen", settings.fullscreen, problems);
    ReadChoice(root, "frameCap", FrameCaps, settings.frameCap, problems);
    return settings;
}

} // namespace Ostrel
