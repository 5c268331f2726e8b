/*
 * Turns a recorded game into JSON text and back. Save writes the header values, then one line for
 * each frame, then the frame count, with Encode giving each device input its JSON form. Load reads
 * in the same order through Reader, which checks each value and throws a DataError naming the file
 * and the entry at fault. One table of kind names serves both directions, so what Encode writes is
 * what Reader::Input looks for.
 */
#include "app/ReplayFile.h"

#include "platform/core/Errors.h"

#include <SDL2/SDL_keyboard.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace Ostrel::App {

namespace {

using Json = nlohmann::ordered_json;
using Kind = Platform::DeviceInput::Kind;

struct KindName {
    Kind kind;
    const char* name;
};

// A new kind needs a row here, a case in Encode and in Reader::Input, and its name in the message
// for unknown inputs, which is a list kept by hand.
constexpr KindName kindNames[] = {
    {Kind::PointerDown, "pointerDown"}, {Kind::PointerMove, "pointerMove"},     {Kind::PointerUp, "pointerUp"},
    {Kind::KeyDown, "keyDown"},         {Kind::KeyUp, "keyUp"},                 {Kind::GamepadStick, "gamepadStick"},
    {Kind::ScriptedStick, "scriptedStick"}, {Kind::ReleaseAll, "releaseAll"},
    {Kind::GamepadButtonDown, "gamepadButtonDown"}, {Kind::GamepadButtonUp, "gamepadButtonUp"},
    {Kind::FocusLost, "focusLost"},
};

const char* NameOf(Kind kind)
{
    for (const auto& entry : kindNames)
        if (entry.kind == kind) return entry.name;
    // Reached only for a kind that has no row in the table.
    return "?";
}

Json Pair(glm::vec2 v) { return Json::array({v.x, v.y}); }

// The kind's name is itself the key that holds the main value, with extra fields beside it. A
// pointer press at (10, 20) with pointer 0 becomes {"pointerDown": [10.0, 20.0], "pointer": 0}.
Json Encode(const Platform::DeviceInput& input)
{
    Json entry = Json::object();
    const char* name = NameOf(input.kind);
    switch (input.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
        entry[name] = Pair(input.value);
        entry["pointer"] = input.pointer;
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        // The key's name is there for people reading the file. Reader::Input rebuilds the event
        // from the keycode and scancode and never looks at this text.
        entry[name] = SDL_GetKeyName(input.key);
        entry["keycode"] = input.key;
        entry["scancode"] = static_cast<int>(input.scancode);
        break;
    case Kind::GamepadStick:
        entry[name] = Pair(input.value);
        entry["controller"] = input.controller;
        break;
    case Kind::ScriptedStick: entry[name] = Pair(input.value); break;
    // This kind carries no data, so true is only a marker, and reading it back checks just that
    // the key is present.
    case Kind::ReleaseAll: entry[name] = true; break;
    case Kind::GamepadButtonDown:
    case Kind::GamepadButtonUp:
        entry[name] = input.button;
        break;
    case Kind::FocusLost: entry[name] = true; break;
    }
    return entry;
}

// Reads one file's entries, naming the entry in every complaint.
class Reader {
public:
    explicit Reader(std::string file) : file(std::move(file)) {}

    // Every check in Reader ends here, giving messages such as "run.json: frames[3].dt: expected
    // seconds from 0 to 1". The noreturn mark lets Field and Input end in a call to Fail without a
    // return value.
    [[noreturn]] void Fail(const std::string& entry, const std::string& what) const
    {
        throw Platform::DataError(file + ": " + entry + ": " + what);
    }

    // Returns a reference into the parsed document, so the document must outlive its use.
    const Json& Field(const Json& object, const char* key, const std::string& entry) const
    {
        const auto it = object.find(key);
        if (it == object.end()) Fail(entry, std::string("missing \"") + key + "\"");
        return *it;
    }

    glm::vec2 Vec2(const Json& value, const std::string& entry) const
    {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            Fail(entry, "expected [x, y]");
        const glm::vec2 v{value[0].get<float>(), value[1].get<float>()};
        // A JSON number can be valid and still too large for a float: 1e39 turns into infinity
        // where floats are IEEE, and is refused here before it can reach a position or a size.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) Fail(entry, "expected finite numbers");
        return v;
    }

    // The first table row whose name is a key of the entry decides the kind, and keys that kind
    // doesn't use are ignored. The fields it does need are required, and a missing one is reported
    // under the entry's place in the file.
    Platform::DeviceInput Input(const Json& entry, const std::string& where) const
    {
        if (!entry.is_object()) Fail(where, "expected an object");
        for (const auto& [kind, name] : kindNames) {
            const auto it = entry.find(name);
            if (it == entry.end()) continue;
            Platform::DeviceInput input;
            input.kind = kind;
            switch (kind) {
            case Kind::PointerDown:
            case Kind::PointerMove:
            case Kind::PointerUp:
                input.value = Vec2(*it, where);
                input.pointer = Integer(Field(entry, "pointer", where), where + ".pointer");
                break;
            case Kind::KeyDown:
            case Kind::KeyUp:
                input.key = static_cast<SDL_Keycode>(Integer(Field(entry, "keycode", where), where + ".keycode"));
                input.scancode = static_cast<SDL_Scancode>(Integer(Field(entry, "scancode", where), where + ".scancode"));
                break;
            case Kind::GamepadStick:
                input.value = Vec2(*it, where);
                input.controller = static_cast<std::int32_t>(Integer(Field(entry, "controller", where), where + ".controller"));
                break;
            case Kind::ScriptedStick: input.value = Vec2(*it, where); break;
            case Kind::ReleaseAll: break;
            case Kind::GamepadButtonDown:
            case Kind::GamepadButtonUp:
                input.button = static_cast<int>(Integer(*it, where));
                break;
            case Kind::FocusLost: break;
            }
            return input;
        }
        Fail(where, "unknown input " + entry.dump() + " (expected one of pointerDown, pointerMove, pointerUp, keyDown, keyUp, "
                    "gamepadStick, scriptedStick, releaseAll, gamepadButtonDown, gamepadButtonUp, focusLost)");
    }

    std::int64_t Integer(const Json& value, const std::string& where) const
    {
        // Strict about the JSON type: 3 passes, while 3.0, "3" and true are refused.
        if (!value.is_number_integer()) Fail(where, "expected a whole number");
        return value.get<std::int64_t>();
    }

private:
    std::string file;
};

} // namespace

ReplayFile ReplayFile::Load(const std::filesystem::path& path)
{
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Platform::DataError(file + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Json document;
    try {
        // Only the parser's own error is translated here, so callers see the same DataError for
        // broken JSON as for a wrong value.
        document = Json::parse(text.str());
    } catch (const nlohmann::json::parse_error& error) {
        throw Platform::DataError(file + ": not a complete replay (cut short, or not JSON): " + error.what());
    }
    const Reader read(file);
    if (!document.is_object()) read.Fail("the file", "expected an object");
    const Json& version = read.Field(document, "ostrelReplay", "the file");
    // Checked before the other fields, so a file in another format is reported by its version and
    // not by some field it happens to lack.
    if (!version.is_number_integer() || version.get<int>() != Version)
        read.Fail("ostrelReplay", "version " + version.dump() + " is not one this release plays (it plays " + std::to_string(Version) + ")");

    ReplayFile replay;
    const Json& seed = read.Field(document, "seed", "the file");
    // The parser stores whole numbers from 0 up as unsigned, which lets the full 64-bit range
    // through, up to 18446744073709551615. The second test admits a signed value that isn't
    // negative, and negatives and fractions are refused.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0)) read.Fail("seed", "expected a whole number");
    replay.seed = seed.get<std::uint64_t>();
    const glm::vec2 screen = read.Vec2(read.Field(document, "screen", "the file"), "screen");
    // Conversion drops the fraction, so 1280.9 becomes 1280. The size test comes after it, which
    // is why 0.5 is refused: by then it is 0.
    replay.screen = glm::ivec2(screen);
    if (replay.screen.x < 1 || replay.screen.y < 1) read.Fail("screen", "expected a size of at least 1x1");
    const Json& saved = read.Field(document, "savedGame", "the file");
    // Null means the game started new, and leaves savedGame empty. The key itself is still
    // required, so leaving it out is an error and not a new game.
    if (saved.is_string()) replay.savedGame = saved.get<std::string>();
    else if (!saved.is_null()) read.Fail("savedGame", "expected the stored text or null");

    const Json& frames = read.Field(document, "frames", "the file");
    if (!frames.is_array()) read.Fail("frames", "expected an array");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string where = "frames[" + std::to_string(i) + "]";
        const Json& entry = frames[i];
        if (!entry.is_object()) read.Fail(where, "expected an object");
        Frame frame;
        const Json& dt = read.Field(entry, "dt", where);
        // Both ends are allowed, so a step of exactly 0 is valid.
        if (!dt.is_number() || !(dt.get<double>() >= 0.0 && dt.get<double>() <= 1.0)) read.Fail(where + ".dt", "expected seconds from 0 to 1");
        frame.dt = dt.get<float>();
        // An absent key leaves the optional empty, which means no change before this frame. That
        // differs from a stored false, which says the pause was lifted.
        if (const auto it = entry.find("paused"); it != entry.end()) {
            if (!it->is_boolean()) read.Fail(where + ".paused", "expected true or false");
            frame.paused = it->get<bool>();
        }
        if (const auto it = entry.find("screen"); it != entry.end()) frame.screen = glm::ivec2(read.Vec2(*it, where + ".screen"));
        if (const auto it = entry.find("input"); it != entry.end()) {
            if (!it->is_array()) read.Fail(where + ".input", "expected an array");
            for (std::size_t k = 0; k < it->size(); ++k)
                frame.inputs.push_back(read.Input((*it)[k], where + ".input[" + std::to_string(k) + "]"));
        }
        replay.frames.push_back(std::move(frame));
    }
    // The recorder writes the count last: a file cut between frames still parses, and this finds it.
    const Json& count = read.Field(document, "frameCount", "the file");
    if (!count.is_number_integer() || count.get<std::int64_t>() != static_cast<std::int64_t>(replay.frames.size()))
        read.Fail("frameCount", "says " + count.dump() + " frames, the file holds " + std::to_string(replay.frames.size()) +
                                    " (cut short?)");
    return replay;
}

void ReplayFile::Save(const std::filesystem::path& path) const
{
    // Holds only the header values. The frames and their count are written by hand further down,
    // so that each frame gets its own line and the count comes after them all.
    Json document = Json::object();
    document["ostrelReplay"] = Version;
    document["seed"] = seed;
    document["screen"] = Json::array({screen.x, screen.y});
    document["savedGame"] = savedGame ? Json(*savedGame) : Json(nullptr);
    Json list = Json::array();
    for (const Frame& frame : frames) {
        // The float is widened to a double for JSON and narrowed again by Load, which gives back
        // the same value, so a replay uses the exact step that was recorded.
        Json entry = {{"dt", frame.dt}};
        // Written only when set, which keeps ordinary frames short and matches how Load treats a
        // missing key.
        if (frame.paused) entry["paused"] = *frame.paused;
        if (frame.screen) entry["screen"] = Json::array({frame.screen->x, frame.screen->y});
        if (!frame.inputs.empty()) {
            Json inputs = Json::array();
            for (const auto& input : frame.inputs) inputs.push_back(Encode(input));
            entry["input"] = std::move(inputs);
        }
        list.push_back(std::move(entry));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // One frame a line: readable, and diffs of two recordings line up.
    out << "{";
    // Each header line can end in a comma because "frames" always follows. The keys keep the order
    // they were added in, so the version comes first.
    for (const auto& [key, value] : document.items()) out << "\n \"" << key << "\": " << value.dump() << ",";
    out << "\n \"frames\": [";
    // The comma goes before each frame but the first, so none trails after the last. With no
    // frames the array is just empty and still valid JSON.
    for (std::size_t i = 0; i < list.size(); ++i) out << (i ? ",\n  " : "\n  ") << list[i].dump();
    out << "\n ],\n \"frameCount\": " << frames.size() << "\n}\n";
    // A failed open also puts the stream in a failed state, and the writes after it do nothing, so
    // this one test covers that case as well as a write that has failed by now.
    if (!out) throw Platform::EngineError("cannot write the replay " + path.string());
}

} // namespace Ostrel::App
