/*
 * Feeds due events into the scene's InputModule, or the UiSystem for UI buttons, and later lets go
 * of what they hold down. Each Update releases first, then plays, drops a fully played timeline,
 * and last sets the stick. Play queues a PendingRelease for each press that needs one, while
 * walkTarget and heldStick settle what the scripted stick should do. An event that fails is logged
 * and counted, and the script goes on.
 */
#include "platform/input/InputTimelinePlayer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace Ostrel::Platform {

namespace {

// Scripted touches get pointer ids of their own, next to the mouse's and far from SDL's fingers.
PointerId ScriptedPointer(std::size_t eventIndex)
{
    // The index runs on across forgotten events, so overlapping touches get different pointers:
    // event 0 takes MousePointer + 1, event 4 takes MousePointer + 5.
    return InputModule::MousePointer + 1 + static_cast<PointerId>(eventIndex);
}

} // namespace

void InputTimelinePlayer::Fail(std::size_t index, const std::string& what)
{
    ++failed;
    Log::Error("input timeline: event " + std::to_string(index) + ": " + what);
}

void InputTimelinePlayer::Update(Scene& scene, double gameTime)
{
    ++updates;
    InputModule& input = scene.Module<InputModule>();
    // Releases first, so a hold that ends as the next press begins lets go before it.
    for (auto it = releases.begin(); it != releases.end();) {
        // A press made in update 7 carries 7 and is let go in update 8 at the earliest, even with
        // a hold of 0.
        if (it->at > gameTime || it->pressedInUpdate >= updates) {
            ++it;
            continue;
        }
        // The gamepad test comes first: such an entry has isKey false and would otherwise be
        // released as a pointer. Other entries leave gamepadButton at -1.
        if (it->gamepadButton >= 0) input.GamepadButtonUp(it->gamepadButton);
        else if (it->isKey) input.KeyUp(it->key, it->scancode);
        else input.PointerUp(it->pointer, it->pixel);
        it = releases.erase(it);
    }
    const auto& events = timeline.events();
    while (next < events.size() && events[next].at <= gameTime) {
        Play(scene, events[next], forgotten + next);
        ++next;
    }
    // Positions shift when the list is emptied, so next moves into forgotten: after three events
    // both lists agree that the next one pushed is number 3.
    if (next > 0 && next == events.size()) {
        timeline.Forget(next);
        forgotten += next;
        next = 0;
    }
    // The last Update put the stick at rest; now it goes back. During a walk, Steer does this
    // instead.
    if (lifted) {
        lifted = false;
        if (!walkTarget) input.SetScriptedStick(heldStick);
    }
    Steer(scene);
    if (input.ScriptedStickIgnored()) {
        input.SetScriptedStick(glm::vec2(0.0f));
        lifted = true;
    }
}

void InputTimelinePlayer::Play(Scene& scene, const InputEvent& event, std::size_t index)
{
    InputModule& input = scene.Module<InputModule>();
    // Counted from the time the event was due, not when it was played: due at 2 with hold 0.1, it
    // ends at 2.1 even if played at 2.05.
    const double releaseAt = event.at + static_cast<double>(event.hold);
    switch (event.kind) {
    case InputEvent::Kind::Joystick:
        walkTarget.reset();
        heldStick = event.vector;
        lifted = false;
        input.SetScriptedStick(event.vector);
        break;
    case InputEvent::Kind::WalkTo:
        // A stick lifted in the Update in which the walk arrives is put back from heldStick in the
        // next, so that must be at rest by then.
        heldStick = glm::vec2(0.0f);
        walkTarget = event.vector;
        walkEvent = index;
        break;
    case InputEvent::Kind::Tap: {
        const PointerId pointer = ScriptedPointer(index);
        input.PointerDown(pointer, event.vector);
        releases.push_back({releaseAt, updates, false, pointer, event.vector, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN});
        break;
    }
    case InputEvent::Kind::WorldButton: {
        const PointerId pointer = ScriptedPointer(index);
        const std::optional<glm::vec3> player = locatePlayer ? locatePlayer() : std::nullopt;
        if (!input.PressWorldButton(event.name, event.variant, player, pointer)) {
            Fail(index, "no live world-space button \"" + event.name + "\" with variant " + std::to_string(event.variant));
            // Nothing was pressed, so no release is queued.
            break;
        }
        releases.push_back({releaseAt, updates, false, pointer, glm::vec2(0.0f), SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN});
        break;
    }
    case InputEvent::Kind::UiButton:
        if (Button* button = scene.Module<UiSystem>().FindButton(event.name); button && button->interactable) {
            button->Click();
        } else {
            Fail(index, "no interactable button \"" + event.name + "\" on the open screen");
        }
        break;
    case InputEvent::Kind::Key:
        input.KeyDown(event.key, event.scancode);
        releases.push_back({releaseAt, updates, true, 0, glm::vec2(0.0f), event.key, event.scancode});
        break;
    case InputEvent::Kind::Window: input.FocusLost(); break;
    case InputEvent::Kind::GamepadButton:
        input.GamepadButtonDown(event.gamepadButton);
        releases.push_back({releaseAt, updates, false, 0, glm::vec2(0.0f), SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN,
                            event.gamepadButton});
        break;
    }
}

void InputTimelinePlayer::Steer(Scene& scene)
{
    if (!walkTarget) return;
    InputModule& input = scene.Module<InputModule>();
    const std::optional<glm::vec3> player = locatePlayer ? locatePlayer() : std::nullopt;
    if (!player) {
        Fail(walkEvent, "walkTo needs the player's position, and there is no player");
        // Dropping the target makes this count as one failure, not one per frame.
        walkTarget.reset();
        input.SetScriptedStick(glm::vec2(0.0f));
        return;
    }
    // The stick's up is the world's +Z and its right is +X.
    const glm::vec2 offset = *walkTarget - glm::vec2(player->x, player->z);
    // Stopping here also keeps a zero offset away from normalize, which cannot give it a
    // direction.
    if (glm::length(offset) <= ArrivalDistance) {
        walkTarget.reset();
        input.SetScriptedStick(glm::vec2(0.0f));
        return;
    }
    // Full tilt at any distance: an offset of (3, 4) gives (0.6, 0.8).
    input.SetScriptedStick(glm::normalize(offset));
}

} // namespace Ostrel::Platform
