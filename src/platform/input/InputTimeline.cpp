/*
 * Turns a JSON array of scripted input into a list of InputEvents ordered by time, and lets that
 * list grow and shrink while the game runs. Load reads the file and passes its text to Parse,
 * which gives each array element to an EventReader and then sorts the results. The first bad event
 * throws a DataError, so a caller gets a whole timeline or none. Append and Forget keep later
 * additions in time order through forgottenAt.
 */
#include "platform/input/InputTimeline.h"

#include "platform/core/Errors.h"
#include "platform/core/JsonFile.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace Ostrel::Platform {

namespace {

using Json = nlohmann::json;

// One row of the event grammar: the JSON key that selects the action, the kind it becomes and the
// fields allowed beside it.
struct Action {
    std::string_view key;
    InputEvent::Kind kind;
    std::array<std::string_view, 2> extras; // the optional fields this action takes
};

// Read uses this table both to find the action and to turn away stray fields. A new action needs a
// row here, a case in Read's switch and a place in its "no action" message.
constexpr std::array<Action, 8> Actions{{
    {"joystick", InputEvent::Kind::Joystick, {}},
    {"walkTo", InputEvent::Kind::WalkTo, {}},
    {"tap", InputEvent::Kind::Tap, {"hold", {}}},
    {"worldButton", InputEvent::Kind::WorldButton, {"hold", "variant"}},
    {"uiButton", InputEvent::Kind::UiButton, {}},
    {"key", InputEvent::Kind::Key, {"hold", {}}},
    {"gamepadButton", InputEvent::Kind::GamepadButton, {"hold", {}}},
    {"window", InputEvent::Kind::Window, {}},
}};

// Checks and converts one array element. It keeps references to the source name and the JSON, so
// it must not outlive them; Parse uses it as a temporary within one expression.
class EventReader {
public:
    EventReader(const std::string& source, std::size_t index, const Json& json)
        : source(source), index(index), json(json)
    {}

    // Builds messages such as: demo.json: event 3: field "at": expected a number. An empty field
    // leaves that part out. It never returns, so code after a failed check can rely on the check
    // having held.
    [[noreturn]] void Fail(std::string_view field, const std::string& what) const
    {
        std::string message = source + ": event " + std::to_string(index);
        if (!field.empty()) message += ": field \"" + std::string(field) + "\"";
        throw DataError(message + ": " + what);
    }

    double Number(std::string_view field) const
    {
        // at() answers a missing key with the JSON library's own exception, not a DataError, so
        // callers make sure the field is there first.
        const Json& value = json.at(std::string(field));
        if (!value.is_number()) Fail(field, "expected a number");
        const double number = value.get<double>();
        if (!std::isfinite(number)) Fail(field, "expected a finite number");
        return number;
    }

    glm::vec2 Pair(std::string_view field, const char* shape) const
    {
        const Json& value = json.at(std::string(field));
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            Fail(field, std::string("expected ") + shape);
        const glm::vec2 pair(value[0].get<float>(), value[1].get<float>());
        // Checked after the narrowing to float: 1e39 is finite as a double but too large for a
        // float.
        if (!std::isfinite(pair.x) || !std::isfinite(pair.y)) Fail(field, std::string("expected ") + shape);
        return pair;
    }

    std::string Name(std::string_view field) const
    {
        const Json& value = json.at(std::string(field));
        if (!value.is_string() || value.get<std::string>().empty()) Fail(field, "expected a non-empty string");
        return value.get<std::string>();
    }

    InputEvent Read() const
    {
        if (!json.is_object()) Fail({}, "expected an object with \"at\" and one action");
        const Action* action = nullptr;
        // The walk goes on after a match, so an event with both "tap" and "key" is refused instead
        // of the first one winning silently.
        for (const Action& candidate : Actions) {
            if (!json.contains(std::string(candidate.key))) continue;
            if (action) Fail(candidate.key, "an event takes one action, and \"" + std::string(action->key) + "\" is already given");
            action = &candidate;
        }
        if (!action) Fail({}, "no action: expected one of joystick, walkTo, tap, worldButton, uiButton, key, gamepadButton, window");
        // Fields are judged against the chosen action: "hold" is fine beside "tap" but an error
        // beside "joystick", and a misspelt name fails instead of being ignored.
        for (const auto& [key, value] : json.items()) {
            if (key == "at" || key == action->key) continue;
            if (std::find(action->extras.begin(), action->extras.end(), key) == action->extras.end())
                Fail(key, "unknown field for a \"" + std::string(action->key) + "\" event");
        }
        if (!json.contains("at")) Fail("at", "missing: every event needs its game time in seconds");

        InputEvent event;
        event.kind = action->kind;
        event.at = Number("at");
        if (event.at < 0.0) Fail("at", "must be 0 or more seconds");
        switch (event.kind) {
        case InputEvent::Kind::Joystick:
            event.vector = Pair("joystick", "[x, y] with each axis in -1..1");
            if (std::abs(event.vector.x) > 1.0f || std::abs(event.vector.y) > 1.0f)
                Fail("joystick", "axes must lie in -1..1");
            break;
        case InputEvent::Kind::WalkTo: event.vector = Pair("walkTo", "[x, z] in metres"); break;
        case InputEvent::Kind::Tap:
            event.vector = Pair("tap", "[px, py] in screen pixels");
            if (event.vector.x < 0.0f || event.vector.y < 0.0f) Fail("tap", "pixels must be 0 or more");
            // Only a default: a "hold" given in the file replaces it after the switch.
            event.hold = 0.1f;
            break;
        case InputEvent::Kind::WorldButton:
            event.name = Name("worldButton");
            event.hold = 0.1f;
            if (json.contains("variant")) {
                const Json& variant = json["variant"];
                if (!variant.is_number_integer()) Fail("variant", "expected a whole number");
                // Read as 64 bits first, so that 3000000000 is reported as out of range instead of
                // being changed by the cast to int.
                const auto value = variant.get<std::int64_t>();
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                    Fail("variant", "out of range");
                event.variant = static_cast<int>(value);
            }
            break;
        case InputEvent::Kind::UiButton: event.name = Name("uiButton"); break;
        case InputEvent::Kind::Key:
            event.name = Name("key");
            // Both codes are stored because the player sends both with the press and the release.
            // Only the keycode has to resolve.
            event.key = SDL_GetKeyFromName(event.name.c_str());
            event.scancode = SDL_GetScancodeFromName(event.name.c_str());
            if (event.key == SDLK_UNKNOWN) Fail("key", "unknown key name \"" + event.name + "\" (SDL key names: \"F5\", \"W\", \"Escape\")");
            break;
        case InputEvent::Kind::GamepadButton:
            event.name = Name("gamepadButton");
            event.gamepadButton = SDL_GameControllerGetButtonFromString(event.name.c_str());
            if (event.gamepadButton == SDL_CONTROLLER_BUTTON_INVALID)
                Fail("gamepadButton", "unknown button \"" + event.name + "\" (SDL names: \"a\", \"b\", \"start\", \"dpup\")");
            break;
        case InputEvent::Kind::Window:
            event.name = Name("window");
            // The player calls FocusLost for a Window event without looking at the name, so a
            // second window action would have to be told apart there too.
            if (event.name != "focusLost") Fail("window", "expected \"focusLost\"");
            break;
        }
        // Only actions that list "hold" in their extras get here with one, as the field check
        // above has refused it for the others.
        if (json.contains("hold")) {
            const double hold = Number("hold");
            if (hold < 0.0) Fail("hold", "must be 0 or more seconds");
            event.hold = static_cast<float>(hold);
        }
        return event;
    }

private:
    const std::string& source;
    std::size_t index;
    const Json& json;
};

} // namespace

InputTimeline InputTimeline::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DataError(path + ": cannot read the input timeline");
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

InputTimeline InputTimeline::Parse(std::string_view text, const std::string& sourceName)
{
    // Malformed text and numbers past every range are told by line, event index and field.
    const Json json = ParseJsonText(text, sourceName);
    if (!json.is_array()) throw DataError(sourceName + ": expected a JSON array of input events");
    InputTimeline timeline;
    // Events are read before the sort, so the index in an error is the position in the file. The
    // player's own messages count in sorted order.
    for (std::size_t i = 0; i < json.size(); ++i) timeline.list.push_back(EventReader(sourceName, i, json[i]).Read());
    // Stable, so that events with equal times keep their file order.
    std::stable_sort(timeline.list.begin(), timeline.list.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
    return timeline;
}

// Raises a time that is too early to that of the last event, which keeps the list sorted without a
// search: after an event at 5, one appended with 3 is stored at 5. Once Forget has emptied the
// list, forgottenAt stands in for that last event.
void InputTimeline::Append(InputEvent event)
{
    // Played in order of "at": an event never goes before one already in the list.
    if (!list.empty()) event.at = std::max(event.at, list.back().at);
    else if (forgottenAt) event.at = std::max(event.at, *forgottenAt);
    list.push_back(std::move(event));
}

void InputTimeline::Forget(std::size_t count)
{
    count = std::min(count, list.size());
    // With nothing to drop, count - 1 below would wrap round to a huge index.
    if (count == 0) return;
    // Must be taken before the erase, while the last dropped event still exists.
    forgottenAt = list[count - 1].at;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
}

} // namespace Ostrel::Platform
