#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneModule.h"
#include "platform/input/DeviceInput.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL_keycode.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace Ostrel::Platform {

class Component;
class Joystick;
class PickRaycaster;
class PressHandler;
class SceneObject;

// The scene's input: translates SDL events (keys, mouse, fingers, game controllers) and scripted
// input into joystick directions, UI presses and 3D button presses.
//
// A pointer press goes, in this order, to: a screen-space UI widget under it; else a 3D button
// under it (ray-cast from the main camera against pickLayerMask); else a joystick whose rectangle
// holds it. Moves and the release of that pointer go to the same receiver.
//
// Joysticks get one direction per device: the pointer drag (handled by the joystick itself), WASD
// and the arrow keys (diagonals normalised), the gamepad's left stick (radial dead zone 0.15), and
// scripted input; see Joystick for which device wins.
//
// 3D buttons can be pressed without a pointer: the live, pickable world buttons on screen (a
// closed zone's are shrunk to nothing, so never) hold a focus, left to right. Tab and Shift+Tab
// or the d-pad move it, Enter, Space or the gamepad's A press the focused button as a tap would
// and their release lets go of it. WASD, the arrows and the left stick keep walking. A live menu
// (FocusGroup) takes these keys first.
class InputModule : public SceneModule {
public:
    static constexpr float GamepadDeadZone = 0.15f;
    static constexpr PointerId MousePointer = std::numeric_limits<PointerId>::min();
    // The pointers a key or a gamepad press of a focused world button holds until its release.
    static constexpr PointerId KeyboardFocusPointer = MousePointer + 1;
    static constexpr PointerId GamepadFocusPointer = MousePointer + 2;

    explicit InputModule(Scene& scene);
    ~InputModule() override;

    void HandleEvent(const SDL_Event& event);

    // Device-level input in screen pixels (top-left origin); HandleEvent ends up here, scripted
    // input and tests call these directly.
    void PointerDown(PointerId pointer, glm::vec2 pixel);
    void PointerMove(PointerId pointer, glm::vec2 pixel);
    void PointerUp(PointerId pointer, glm::vec2 pixel);
    // While a FocusGroup is live, the keys that drive menus go to it and not to the game.
    void KeyDown(SDL_Keycode key, SDL_Scancode scancode);
    void KeyUp(SDL_Keycode key, SDL_Scancode scancode);
    // A gamepad button (SDL_GameControllerButton); menus take theirs as with keys.
    void GamepadButtonDown(int button);
    void GamepadButtonUp(int button);
    // The window lost the focus: lets go of everything, and the game can tell in this frame.
    void FocusLost();
    // Raw stick of one controller, -1..1 with y up; the dead zone is applied here.
    void SetGamepadStick(std::int32_t controller, glm::vec2 raw);
    void SetScriptedStick(glm::vec2 direction);
    // Lets go of every key and pointer (the window lost focus): pressed 3D buttons get their
    // release, UI buttons do not click, joysticks come to rest.
    void ReleaseAll();

    // Every device-level input, as it arrives (a recording of the game); Apply gives one back.
    void SetDeviceObserver(std::function<void(const DeviceInput&)> observer) { deviceObserver = std::move(observer); }
    void Apply(const DeviceInput& input);

    // Keys as game code asks for them; "Down"/"Up" hold for the frame in which it happened.
    bool GetKey(SDL_Keycode key) const { return heldKeys.contains(key); }
    bool GetKeyDown(SDL_Keycode key) const { return pressedThisFrame.contains(key); }
    bool GetKeyUp(SDL_Keycode key) const { return releasedThisFrame.contains(key); }
    bool GetGamepadButtonDown(int button) const { return buttonsPressedThisFrame.contains(button); }
    bool FocusLostThisFrame() const { return focusLostThisFrame; }

    glm::vec2 keyboardDirection() const;
    glm::vec2 gamepadDirection() const;
    glm::vec2 scriptedDirection() const { return scripted; }
    // The scripted stick is held but a joystick ignores it until it comes back to rest (it was
    // held through a DeactivateJoystick or a disabled joystick).
    bool ScriptedStickIgnored() const;

    // 3D picking goes through the scene's PhysicsWorld (see PhysicsPickRaycaster) unless another
    // raycaster is set; null turns it off.
    void SetRaycaster(PickRaycaster* raycaster) { picker = raycaster; }
    std::uint32_t pickLayerMask = 0xFFFFFFFFu;

    // Presses the nearest live WorldButtonHandler of that type name and variant (nearest to
    // `near`, else to the main camera) as if `pointer` went down on it; false when there is none.
    // Release it with PointerUp(pointer, ...).
    bool PressWorldButton(std::string_view typeName, int variant, std::optional<glm::vec3> near, PointerId pointer);

    // World buttons (components implementing WorldButtonHandler) announce themselves while live,
    // so keys and the gamepad can reach them without searching the scene every frame.
    void AddWorldButton(Component& button);
    void RemoveWorldButton(Component& button);
    // The world buttons keys and the gamepad can reach now: live, pickable and in front of the main
    // camera inside its view, left to right on screen (top to bottom where they line up).
    std::vector<Component*> FocusableWorldButtons() const;
    // The focused one (kept while it stays focusable, else the leftmost); null when there is none.
    Component* FocusedWorldButton();
    void MoveWorldFocus(int step);

    // The 3D button a pointer holds, if any.
    PressHandler* PressedHandler(PointerId pointer) const;
    bool IsPointerDown(PointerId pointer) const { return pointers.contains(pointer); }

    void OnStage(FrameStage stage) override;

private:
    enum class Receiver { None, Ui, World, Joystick };
    struct PointerState {
        Receiver receiver = Receiver::None;
        Ref<Component> handler;
        Ref<Joystick> joystick;
        glm::vec2 last{0.0f};
    };

    Component* PickWorld(glm::vec2 pixel) const;
    bool RouteKeyToWorldButtons(SDL_Keycode key);
    bool RouteButtonToWorldButtons(int button);
    void PressAs(PointerId pointer, Component& handler);
    void PublishWorldFocus();
    void Release(PointerId pointer, glm::vec2 pixel, bool cancelled);
    void PushDirections();
    glm::vec2 EventPixel(std::uint32_t windowId, int x, int y) const;
    bool RouteToMenu(SDL_Keycode key);
    bool RouteButtonToMenu(int button);
    void StickToMenu(std::int32_t controller, glm::vec2 stick);
    void OpenController(int deviceIndex);
    void CloseController(std::int32_t instance);

    std::map<PointerId, PointerState> pointers;
    std::vector<Ref<Component>> worldButtons;
    Ref<Component> worldFocus;
    std::set<SDL_Keycode> heldKeys;
    std::set<SDL_Keycode> pressedThisFrame;
    std::set<SDL_Keycode> releasedThisFrame;
    std::set<int> heldScancodes;
    std::set<int> buttonsPressedThisFrame;
    std::map<std::int32_t, glm::ivec2> menuStickLatch; // per controller, the stick's last menu step
    bool focusLostThisFrame = false;
    std::map<std::int32_t, glm::ivec2> rawAxes; // per controller, as SDL reports them
    std::map<std::int32_t, glm::vec2> sticks;   // per controller, dead zone applied
    std::map<std::int32_t, _SDL_GameController*> controllers;
    glm::vec2 scripted{0.0f};
    std::unique_ptr<PickRaycaster> physicsPicker;
    PickRaycaster* picker = nullptr;
    bool mouseHeld = false;
    std::function<void(const DeviceInput&)> deviceObserver;

    void Observe(DeviceInput::Kind kind, PointerId pointer = 0, glm::vec2 value = glm::vec2(0.0f), SDL_Keycode key = SDLK_UNKNOWN,
                 SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, std::int32_t controller = 0, int button = -1)
    {
        if (deviceObserver) deviceObserver(DeviceInput{kind, pointer, value, key, scancode, controller, button});
    }
};

} // namespace Ostrel::Platform
