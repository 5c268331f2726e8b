#pragma once

#include <SDL2/SDL_keycode.h>
#include <glm/glm.hpp>

#include <cstddef>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

// One scripted input action, due at game time `at` (seconds).
struct InputEvent {
    enum class Kind { Joystick, WalkTo, Tap, WorldButton, UiButton, Key, GamepadButton, Window };

    double at = 0.0;
    Kind kind = Kind::Joystick;
    glm::vec2 vector{0.0f}; // joystick direction, walkTo target (x, z), or tap pixel
    float hold = 0.0f;      // tap, worldButton, key: seconds until the release
    std::string name;       // worldButton type name, uiButton object name, key name
    int variant = 0;        // worldButton
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    int gamepadButton = -1; // SDL_GameControllerButton
};

// A JSON timeline of input events, as given to `--input FILE`:
//
//   [ {"at": 0, "joystick": [x, y]},                 held until changed; [0, 0] releases
//     {"at": 1, "walkTo": [x, z]},                   steer toward a world point until within 0.5 m
//     {"at": 2, "tap": [px, py], "hold": 0.1},       a touch at a screen pixel
//     {"at": 3, "worldButton": "type", "variant": 0, "hold": 0.1},
//     {"at": 4, "uiButton": "NAME"},                 click the named button of the open screen
//     {"at": 5, "key": "F5", "hold": 0},             SDL key names; hold 0 releases a frame later
//     {"at": 6, "gamepadButton": "start"},           SDL controller button names (a, b, start, dpup...)
//     {"at": 7, "window": "focusLost"} ]             the window loses the focus (what the game does then)
//
// Each event has "at" and exactly one action. Joystick axes lie in -1..1; "hold" defaults to 0.1 s
// for taps and buttons and to 0 for keys. Events run in order of "at", ties in file order. "at" is
// seconds since the run began, which is game time until the game pauses: a script goes on
// through a pause menu.
class InputTimeline {
public:
    // DataError "<file>: event <index>: field \"<name>\": <what is wrong>" (index from 0), or
    // naming the file alone when it cannot be read or is not a JSON array.
    static InputTimeline Load(const std::string& path);
    static InputTimeline Parse(std::string_view json, const std::string& sourceName);

    const std::vector<InputEvent>& events() const { return list; }
    // An event decided while the game runs (an autopilot); it goes after every event already there,
    // forgotten ones included.
    void Append(InputEvent event);
    // Drops the first `count` events, once played: an autopilot feeds its timeline for as long as
    // the game runs, and what has been played is never read again.
    void Forget(std::size_t count);

private:
    std::vector<InputEvent> list;
    std::optional<double> forgottenAt; // the "at" of the last event forgotten
};

} // namespace Ostrel::Platform
