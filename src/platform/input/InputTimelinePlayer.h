#pragma once

#include "platform/input/InputTimeline.h"
#include "platform/ui/UiSystem.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Ostrel::Platform {

class Scene;

// Plays an InputTimeline into a scene's InputModule, as a player would: joystick directions go in
// as scripted stick input, taps as touches, world buttons as presses of the nearest matching
// WorldButtonHandler, UI buttons as clicks, keys as key presses.
//
// walkTo steers the stick toward the target each frame until the player stands within 0.5 m, then
// lets go; it needs the player's position, which the game supplies through SetPlayerLocator.
// A stick held by the script through a DeactivateJoystick (or a disabled joystick) is lifted for one
// frame and put back, as a player would lift the finger and touch again, so a scenario does not
// stall after a camera show or a respawn.
//
// An event that finds no target (no player, no such button) is logged and counted in failures().
class InputTimelinePlayer {
public:
    using PlayerLocator = std::function<std::optional<glm::vec3>()>;
    static constexpr float ArrivalDistance = 0.5f;

    explicit InputTimelinePlayer(InputTimeline timeline) : timeline(std::move(timeline)) {}

    void SetPlayerLocator(PlayerLocator locator) { locatePlayer = std::move(locator); }
    // Adds an event to play at the next Update (or at its own time, if later).
    void Push(InputEvent event) { timeline.Append(std::move(event)); }

    // Call once per frame before the frame runs, with the game time the frame starts at: plays the
    // events due by then, releases holds that have run out (never in the frame of their press),
    // and steers a running walkTo.
    void Update(Scene& scene, double gameTime);

    // Every event played, every hold released and no walk under way.
    bool finished() const { return next >= timeline.events().size() && releases.empty() && !walkTarget; }
    int failures() const { return failed; }
    // Events the timeline still holds: played ones are dropped once every event so far has played.
    std::size_t heldEvents() const { return timeline.events().size(); }

private:
    struct PendingRelease {
        double at;
        std::uint64_t pressedInUpdate;
        bool isKey;
        PointerId pointer;
        glm::vec2 pixel;
        SDL_Keycode key;
        SDL_Scancode scancode;
        int gamepadButton = -1;
    };

    void Play(Scene& scene, const InputEvent& event, std::size_t index);
    void Steer(Scene& scene);
    void Fail(std::size_t index, const std::string& what);

    InputTimeline timeline;
    PlayerLocator locatePlayer;
    std::size_t next = 0;      // the next event to play, in what the timeline still holds
    std::size_t forgotten = 0; // events played and dropped from the timeline; indices count them
    std::vector<PendingRelease> releases;
    std::optional<glm::vec2> walkTarget;
    glm::vec2 heldStick{0.0f}; // the last "joystick" event's direction
    bool lifted = false;
    std::size_t walkEvent = 0;
    std::uint64_t updates = 0;
    int failed = 0;
};

} // namespace Ostrel::Platform
