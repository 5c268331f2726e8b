/*
 * Brings SDL events, replayed inputs and scripted calls down to one set of device-level methods,
 * which tell the observer first and then act. Key and gamepad button presses are offered to the
 * live menu, then to the focused world button, and what neither takes reaches the sets that game
 * code asks. A pointer press gets one receiver, kept in the pointers map until Release removes it
 * and tells that receiver. Directions are worked out from the held keys and sticks and pushed to
 * the joysticks. The per-frame sets last until OnStage clears them at EndOfFrame.
 */
#include "platform/input/InputModule.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Scene.h"
#include "platform/input/GamepadStick.h"
#include "platform/input/PhysicsPickRaycaster.h"
#include "platform/input/PickRaycaster.h"
#include "platform/input/WorldButtonHandler.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Joystick.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ostrel::Platform {


// picker can take its value from physicsPicker because the header declares physicsPicker first,
// and members are initialised in that order.
InputModule::InputModule(Scene& scene)
    : SceneModule(scene), physicsPicker(std::make_unique<PhysicsPickRaycaster>(scene)), picker(physicsPicker.get())
{
    // Controllers attached before this scene existed announced themselves to an earlier module.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) OpenController(i);
}

InputModule::~InputModule()
{
    for (auto& [instance, controller] : controllers) SDL_GameControllerClose(controller);
}

// Takes a device index, which may shift as devices come and go, and files the handle under the
// instance id, which stays the same while the controller is attached.
void InputModule::OpenController(int deviceIndex)
{
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces controllers that the constructor has opened already. Opening one again
    // would raise SDL's open count with only one close to match it.
    if (instance < 0 || controllers.contains(instance)) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) controllers[instance] = controller;
}

void InputModule::CloseController(std::int32_t instance)
{
    if (auto found = controllers.find(instance); found != controllers.end()) {
        SDL_GameControllerClose(found->second);
        controllers.erase(found);
    }
    rawAxes.erase(instance);
    // Going through SetGamepadStick tells the observer, the menu latch and the joysticks that this
    // stick came to rest. It writes an entry into sticks, so the erase has to come after it.
    SetGamepadStick(instance, glm::vec2(0.0f));
    sticks.erase(instance);
}

glm::vec2 InputModule::EventPixel(std::uint32_t windowId, int x, int y) const
{
    // Mouse positions are in window points; the UI and the cameras work in drawable pixels, which
    // differ on high-DPI displays.
    glm::vec2 scale(1.0f);
    // Window id 0 or an unknown window leaves the scale at 1, so the position passes through
    // unchanged.
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Screen& screen = Screen::Of(scene());
        // Guards the division. With a window of 800x600 points and a screen of 1600x1200 pixels
        // the scale is 2, so point (100, 50) becomes pixel (200, 100).
        if (w > 0 && h > 0)
            scale = {static_cast<float>(screen.width()) / static_cast<float>(w),
                     static_cast<float>(screen.height()) / static_cast<float>(h)};
    }
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}

void InputModule::HandleEvent(const SDL_Event& event)
{
    const Screen& screen = Screen::Of(scene());
    // SDL gives finger positions as fractions of the window, so the screen size is enough: x 0.5
    // on a screen 1600 pixels wide is pixel 800.
    const auto fingerPixel = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(screen.width()), y * static_cast<float>(screen.height()));
    };
    switch (event.type) {
    case SDL_KEYDOWN:
        // Auto-repeat is dropped here, before the observer and the menu, so holding a key moves a
        // menu by one step only.
        if (!event.key.repeat) KeyDown(event.key.keysym.sym, event.key.keysym.scancode);
        break;
    case SDL_KEYUP: KeyUp(event.key.keysym.sym, event.key.keysym.scancode); break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL mirrors touches as mouse events; the finger events already carry them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld = true;
        PointerDown(MousePointer, EventPixel(event.button.windowID, event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        // Hovering without the left button held is dropped, so it does not reach the observer
        // either.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) break;
        PointerMove(MousePointer, EventPixel(event.motion.windowID, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld = false;
        PointerUp(MousePointer, EventPixel(event.button.windowID, event.button.x, event.button.y));
        break;
    case SDL_FINGERDOWN: PointerDown(event.tfinger.fingerId, fingerPixel(event.tfinger.x, event.tfinger.y)); break;
    case SDL_FINGERMOTION: PointerMove(event.tfinger.fingerId, fingerPixel(event.tfinger.x, event.tfinger.y)); break;
    case SDL_FINGERUP: PointerUp(event.tfinger.fingerId, fingerPixel(event.tfinger.x, event.tfinger.y)); break;
    // For an added controller, which is a device index; for a removed one it is the instance id.
    // The two methods take different numbers for that reason.
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        // Both axes together: the dead zone is radial, so one axis alone says too little.
        glm::ivec2& axes = rawAxes[event.caxis.which];
        (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? axes.x : axes.y) = event.caxis.value;
        // The event carries one axis and rawAxes supplies the other, zero until its first event.
        // SDL's y runs down, so axes (0, -32767) become the stick (0, 1).
        SetGamepadStick(event.caxis.which, StickFromAxes(axes.x, axes.y));
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: GamepadButtonDown(event.cbutton.button); break;
    case SDL_CONTROLLERBUTTONUP: GamepadButtonUp(event.cbutton.button); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusLost();
        break;
    default: break;
    }
}

// Feeds a recorded input to the same method that reported it. These methods report again, so an
// observer set during a replay sees the replayed inputs too.
void InputModule::Apply(const DeviceInput& input)
{
    switch (input.kind) {
    case DeviceInput::Kind::PointerDown: PointerDown(input.pointer, input.value); break;
    case DeviceInput::Kind::PointerMove: PointerMove(input.pointer, input.value); break;
    case DeviceInput::Kind::PointerUp: PointerUp(input.pointer, input.value); break;
    case DeviceInput::Kind::KeyDown: KeyDown(input.key, input.scancode); break;
    case DeviceInput::Kind::KeyUp: KeyUp(input.key, input.scancode); break;
    case DeviceInput::Kind::GamepadStick: SetGamepadStick(input.controller, input.value); break;
    case DeviceInput::Kind::ScriptedStick: SetScriptedStick(input.value); break;
    case DeviceInput::Kind::ReleaseAll: ReleaseAll(); break;
    case DeviceInput::Kind::GamepadButtonDown: GamepadButtonDown(input.button); break;
    case DeviceInput::Kind::GamepadButtonUp: GamepadButtonUp(input.button); break;
    case DeviceInput::Kind::FocusLost: FocusLost(); break;
    }
}

// Returns true when the key belongs to the live menu. KeyDown then stops before the held sets, so
// W moves the menu without also steering a joystick.
bool InputModule::RouteToMenu(SDL_Keycode key)
{
    FocusGroup* menu = scene().Module<UiSystem>().ActiveFocusGroup();
    if (!menu) return false;
    // Shift can be read from heldKeys because neither the menu nor the world buttons take it, so
    // KeyDown lets it through to that set.
    const bool shift = heldKeys.contains(SDLK_LSHIFT) || heldKeys.contains(SDLK_RSHIFT);
    switch (key) {
    case SDLK_UP:
    case SDLK_w: menu->Move(-1); return true;
    case SDLK_DOWN:
    case SDLK_s: menu->Move(1); return true;
    case SDLK_TAB: menu->Move(shift ? -1 : 1); return true;
    case SDLK_LEFT:
    case SDLK_a: menu->Adjust(-1); return true;
    case SDLK_RIGHT:
    case SDLK_d: menu->Adjust(1); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: menu->PressFocused(); return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: menu->Back(); return true;
    default: return false;
    }
}

// True means the menu took the button, so neither the world buttons nor game code see that press.
bool InputModule::RouteButtonToMenu(int button)
{
    FocusGroup* menu = scene().Module<UiSystem>().ActiveFocusGroup();
    if (!menu) return false;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: menu->Move(-1); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: menu->Move(1); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: menu->Adjust(-1); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: menu->Adjust(1); return true;
    case SDL_CONTROLLER_BUTTON_A: menu->PressFocused(); return true;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: menu->Back(); return true;
    default: return false;
    }
}

void InputModule::StickToMenu(std::int32_t controller, glm::vec2 stick)
{
    // One step per push: the stick must come back towards the centre before it steps again.
    constexpr float push = 0.6f;
    constexpr float rest = 0.3f;
    glm::ivec2& latch = menuStickLatch[controller];
    FocusGroup* menu = scene().Module<UiSystem>().ActiveFocusGroup();
    const glm::ivec2 wanted(stick.x > push ? 1 : stick.x < -push ? -1 : 0, stick.y > push ? 1 : stick.y < -push ? -1 : 0);
    if (std::abs(stick.x) < rest) latch.x = 0;
    if (std::abs(stick.y) < rest) latch.y = 0;
    // The latches are reset above even without a menu, so a stick that came to rest during play
    // can step at once when a menu opens.
    if (!menu) return;
    if (wanted.y != 0 && latch.y != wanted.y) {
        latch.y = wanted.y;
        menu->Move(-wanted.y); // stick up is +y, the list runs downwards
    }
    if (wanted.x != 0 && latch.x != wanted.x) {
        latch.x = wanted.x;
        menu->Adjust(wanted.x);
    }
}

void InputModule::GamepadButtonDown(int button)
{
    Observe(DeviceInput::Kind::GamepadButtonDown, 0, glm::vec2(0.0f), SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, button);
    if (RouteButtonToMenu(button)) return;
    if (RouteButtonToWorldButtons(button)) return;
    // Reached only when neither the menu nor a world button took the press, so one push of A
    // cannot both press a button and trigger game code.
    buttonsPressedThisFrame.insert(button);
}

void InputModule::GamepadButtonUp(int button)
{
    Observe(DeviceInput::Kind::GamepadButtonUp, 0, glm::vec2(0.0f), SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, button);
    // Release ignores a pointer that holds nothing, so an A that went to a menu ends here without
    // effect. PressAs gives this pointer a World receiver, whose release does not use the pixel.
    if (button == SDL_CONTROLLER_BUTTON_A) Release(GamepadFocusPointer, glm::vec2(0.0f), false);
}

void InputModule::FocusLost()
{
    Observe(DeviceInput::Kind::FocusLost);
    // ReleaseAll reports itself as well, so a recording holds FocusLost followed by ReleaseAll. On
    // replay the second finds nothing left to let go.
    ReleaseAll();
    focusLostThisFrame = true;
}

void InputModule::KeyDown(SDL_Keycode key, SDL_Scancode scancode)
{
    Observe(DeviceInput::Kind::KeyDown, 0, glm::vec2(0.0f), key, scancode);
    if (RouteToMenu(key)) return;
    if (RouteKeyToWorldButtons(key)) return;
    // The insert succeeds only for a key not held yet, so a second KeyDown without a KeyUp does
    // not count as a new press.
    if (heldKeys.insert(key).second) pressedThisFrame.insert(key);
    if (scancode != SDL_SCANCODE_UNKNOWN) heldScancodes.insert(scancode);
    PushDirections();
}

void InputModule::KeyUp(SDL_Keycode key, SDL_Scancode scancode)
{
    Observe(DeviceInput::Kind::KeyUp, 0, glm::vec2(0.0f), key, scancode);
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) Release(KeyboardFocusPointer, glm::vec2(0.0f), false);
    // Releases are not routed to menus: a key held since before a menu opened must still leave the
    // held sets, or it would go on steering. A key whose press a menu took was never in heldKeys,
    // so it gives no release.
    if (heldKeys.erase(key)) releasedThisFrame.insert(key);
    if (scancode != SDL_SCANCODE_UNKNOWN) heldScancodes.erase(scancode);
    PushDirections();
}

glm::vec2 InputModule::keyboardDirection() const
{
    // By scancode, so the keys under the fingers steer whatever the keyboard layout.
    const auto held = [this](SDL_Scancode a, SDL_Scancode b) { return heldScancodes.contains(a) || heldScancodes.contains(b); };
    // Opposite keys cancel out, and W together with the up arrow counts once.
    glm::vec2 direction(0.0f);
    if (held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) direction.x += 1.0f;
    if (held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT)) direction.x -= 1.0f;
    if (held(SDL_SCANCODE_W, SDL_SCANCODE_UP)) direction.y += 1.0f;
    if (held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)) direction.y -= 1.0f;
    const float length = glm::length(direction);
    // W and D give (1, 1) with length 1.41, scaled to about (0.71, 0.71), so diagonals are no
    // faster than straight lines.
    return length > 1.0f ? direction / length : direction;
}

void InputModule::SetGamepadStick(std::int32_t controller, glm::vec2 raw)
{
    // The raw value is reported, before the dead zone. A replay comes through here again, and a
    // value already stretched would be cut a second time.
    Observe(DeviceInput::Kind::GamepadStick, 0, raw, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, controller);
    sticks[controller] = ApplyRadialDeadZone(raw, GamepadDeadZone);
    StickToMenu(controller, sticks[controller]);
    PushDirections();
}

glm::vec2 InputModule::gamepadDirection() const
{
    // Sticks are not added up: the first one off centre wins, in order of instance id. Comparing
    // with exact zero works because the dead zone returns exactly zero for a resting stick.
    for (const auto& [controller, stick] : sticks)
        if (stick.x != 0.0f || stick.y != 0.0f) return stick;
    return glm::vec2(0.0f);
}

void InputModule::SetScriptedStick(glm::vec2 direction)
{
    Observe(DeviceInput::Kind::ScriptedStick, 0, direction);
    scripted = direction;
    PushDirections();
}

bool InputModule::ScriptedStickIgnored() const
{
    // One ignoring joystick is enough for true, even if others still follow the script.
    for (const Joystick* joystick : scene().Module<UiSystem>().joysticks())
        if (joystick->IsIgnored(JoystickDevice::Script)) return true;
    return false;
}

// Sends the whole state of all three devices each time, not just what changed, so a joystick that
// missed earlier calls is brought up to date by any one of them.
void InputModule::PushDirections()
{
    const glm::vec2 keys = keyboardDirection();
    const glm::vec2 pad = gamepadDirection();
    for (Joystick* joystick : scene().Module<UiSystem>().joysticks()) {
        joystick->SetDeviceInput(JoystickDevice::Keyboard, keys);
        joystick->SetDeviceInput(JoystickDevice::Gamepad, pad);
        joystick->SetDeviceInput(JoystickDevice::Script, scripted);
    }
}

Component* InputModule::PickWorld(glm::vec2 pixel) const
{
    if (!picker) return nullptr;
    const Camera* camera = Camera::Main(scene());
    if (!camera) return nullptr;
    const Ray ray = camera->ScreenPointToRay(pixel);
    // The ray reaches as far as the camera's far clip distance, so a button beyond it cannot be
    // pressed.
    SceneObject* hit = picker->Raycast(ray, camera->farClip, pickLayerMask);
    Component* handler = FindPressHandler(hit);
    // A hit whose handler is not pickable counts as no hit, so PointerDown goes on to the
    // joysticks.
    return handler && IsPickable(*handler, *hit) ? handler : nullptr;
}

void InputModule::PointerDown(PointerId pointer, glm::vec2 pixel)
{
    Observe(DeviceInput::Kind::PointerDown, pointer, pixel);
    // A second press without a release in between first ends the old one where the pointer was
    // last seen, so the earlier receiver still gets its release.
    if (auto held = pointers.find(pointer); held != pointers.end()) Release(pointer, held->second.last, false);
    PointerState state;
    state.last = pixel;
    if (scene().Module<UiSystem>().PointerDown(pointer, pixel)) {
        state.receiver = Receiver::Ui;
    } else if (Component* handler = PickWorld(pixel)) {
        state.receiver = Receiver::World;
        state.handler = handler;
        // Stored before the callback, so OnPress can already find its pointer through
        // PressedHandler or let go of it. The return below then matters: the assignment at the end
        // would bring a pointer released in OnPress back to life.
        pointers[pointer] = state;
        GuardedCall("OnPress", [handler] { return handler->Path(); }, [handler] { dynamic_cast<PressHandler*>(handler)->OnPress(); });
        return;
    } else {
        for (Joystick* joystick : scene().Module<UiSystem>().joysticks()) {
            // The first joystick to accept the drag keeps the pointer; the rest are not asked.
            if (joystick->BeginDrag(pointer, pixel)) {
                state.receiver = Receiver::Joystick;
                state.joystick = joystick;
                break;
            }
        }
    }
    // A press that nobody took is kept too, with receiver None. IsPointerDown is then true, and
    // sliding onto a joystick later does not start a drag, since receivers are chosen on press
    // only.
    pointers[pointer] = state;
}

void InputModule::PointerMove(PointerId pointer, glm::vec2 pixel)
{
    Observe(DeviceInput::Kind::PointerMove, pointer, pixel);
    auto found = pointers.find(pointer);
    if (found == pointers.end()) return;
    found->second.last = pixel;
    // Only joysticks follow a move. A world button stays pressed when the pointer slides off it,
    // and the UI gets the final position from the release. The joystick may have gone since the
    // press, hence the check on Get.
    if (found->second.receiver == Receiver::Joystick)
        if (Joystick* joystick = found->second.joystick.Get()) joystick->Drag(pointer, pixel);
}

void InputModule::PointerUp(PointerId pointer, glm::vec2 pixel)
{
    Observe(DeviceInput::Kind::PointerUp, pointer, pixel);
    Release(pointer, pixel, false);
}

// The common end of every press. cancelled makes a difference to the UI only; a world button gets
// OnRelease and a joystick EndDrag either way.
void InputModule::Release(PointerId pointer, glm::vec2 pixel, bool cancelled)
{
    auto found = pointers.find(pointer);
    if (found == pointers.end()) return;
    // Copied and erased before the receiver is told. A callback may press or release the same
    // pointer again, and must neither find the old entry nor have its new one erased afterwards.
    const PointerState state = found->second;
    pointers.erase(found);
    switch (state.receiver) {
    case Receiver::Ui:
        if (cancelled) scene().Module<UiSystem>().CancelPointer(pointer);
        else scene().Module<UiSystem>().PointerUp(pointer, pixel);
        break;
    case Receiver::World:
        if (Component* handler = state.handler.Get())
            GuardedCall("OnRelease", [handler] { return handler->Path(); },
                        [handler] { dynamic_cast<PressHandler*>(handler)->OnRelease(); });
        break;
    case Receiver::Joystick:
        if (Joystick* joystick = state.joystick.Get()) joystick->EndDrag(pointer);
        break;
    case Receiver::None: break;
    }
}

void InputModule::ReleaseAll()
{
    Observe(DeviceInput::Kind::ReleaseAll);
    // Starts from the beginning each time, because Release erases the entry and its callbacks may
    // change the map, so an iterator kept across the call could be left dangling.
    while (!pointers.empty()) {
        auto first = pointers.begin();
        Release(first->first, first->second.last, true);
    }
    // Without this, mouse motion after the release would still be passed on as if the button were
    // down.
    mouseHeld = false;
    // Keys let go this way also count as released in this frame, so game code waiting for GetKeyUp
    // is not left hanging.
    for (SDL_Keycode key : heldKeys) releasedThisFrame.insert(key);
    heldKeys.clear();
    heldScancodes.clear();
    PushDirections();
}

PressHandler* InputModule::PressedHandler(PointerId pointer) const
{
    auto found = pointers.find(pointer);
    // Pointers held by the UI, a joystick or nothing give null, as does a world button that has
    // gone since the press.
    if (found == pointers.end() || found->second.receiver != Receiver::World) return nullptr;
    Component* handler = found->second.handler.Get();
    return handler ? dynamic_cast<PressHandler*>(handler) : nullptr;
}

bool InputModule::PressWorldButton(std::string_view typeName, int variant, std::optional<glm::vec3> near, PointerId pointer)
{
    // With neither a given point nor a main camera, every distance below is 0 and the first match
    // found wins.
    if (!near)
        if (const Camera* camera = Camera::Main(scene())) near = camera->transform().position();
    Component* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Component* component : scene().FindObjectsOfType<Component>()) {
        if (!component->isActiveAndEnabled()) continue;
        auto* button = dynamic_cast<WorldButtonHandler*>(component);
        if (!button || button->WorldButtonTypeName() != typeName || button->WorldButtonVariant() != variant) continue;
        // A script presses only what a finger could: not a hidden or shrunk button.
        if (!IsPickable(*component, component->sceneObject())) continue;
        const float distance = near ? glm::length(component->transform().position() - *near) : 0.0f;
        // The strict comparison leaves ties to the button found first.
        if (!best || distance < bestDistance) {
            best = component;
            bestDistance = distance;
        }
    }
    if (!best) return false;
    PressAs(pointer, *best);
    return true;
}

// Follows the same steps as a world press in PointerDown, but with a known handler instead of a
// pick: end the pointer's earlier press, store the new one, then call OnPress. No pixel is
// involved, so last stays zero.
void InputModule::PressAs(PointerId pointer, Component& handler)
{
    if (auto held = pointers.find(pointer); held != pointers.end()) Release(pointer, held->second.last, false);
    PointerState state;
    state.receiver = Receiver::World;
    state.handler = &handler;
    pointers[pointer] = state;
    Component* target = &handler;
    GuardedCall("OnPress", [target] { return target->Path(); }, [target] { dynamic_cast<PressHandler*>(target)->OnPress(); });
}

void InputModule::AddWorldButton(Component& button)
{
    // Makes a repeated add harmless: the button is listed once, now at the end.
    RemoveWorldButton(button);
    worldButtons.emplace_back(&button);
}

void InputModule::RemoveWorldButton(Component& button)
{
    // Also sweeps out references whose component has gone, so the list does not fill up with dead
    // entries.
    std::erase_if(worldButtons, [&button](const Ref<Component>& known) { return !known || known.Get() == &button; });
}

std::vector<Component*> InputModule::FocusableWorldButtons() const
{
    const Camera* camera = Camera::Main(scene());
    if (!camera) return {};
    const Screen& screen = Screen::Of(scene());
    std::vector<std::pair<glm::vec2, Component*>> onScreen;
    for (const Ref<Component>& known : worldButtons) {
        Component* button = known.Get();
        if (!button || !button->isActiveAndEnabled() || !IsPickable(*button, button->sceneObject())) continue;
        const glm::vec3 at = camera->WorldToScreenPoint(button->transform().position());
        // The depth test comes with the screen bounds because a point behind the camera can still
        // project to x and y inside the screen.
        if (at.z <= camera->nearClip || at.x < 0.0f || at.y < 0.0f || at.x > static_cast<float>(screen.width()) ||
            at.y > static_cast<float>(screen.height()))
            continue;
        onScreen.emplace_back(glm::vec2(at), button);
    }
    // Buttons side by side within a few pixels count as one column, read top to bottom.
    std::stable_sort(onScreen.begin(), onScreen.end(), [](const auto& a, const auto& b) {
        if (std::abs(a.first.x - b.first.x) > 4.0f) return a.first.x < b.first.x;
        return a.first.y < b.first.y;
    });
    std::vector<Component*> ordered;
    for (const auto& entry : onScreen) ordered.push_back(entry.second);
    return ordered;
}

Component* InputModule::FocusedWorldButton()
{
    const std::vector<Component*> focusable = FocusableWorldButtons();
    // The list holds no null, so an empty or dead focus is never found in it and falls back to the
    // leftmost button. Asking for the focus can therefore change it; the UI learns of that through
    // PublishWorldFocus.
    if (std::find(focusable.begin(), focusable.end(), worldFocus.Get()) == focusable.end())
        worldFocus = focusable.empty() ? Ref<Component>() : Ref<Component>(focusable.front());
    return worldFocus.Get();
}

void InputModule::MoveWorldFocus(int step)
{
    const std::vector<Component*> focusable = FocusableWorldButtons();
    if (focusable.empty()) {
        worldFocus = nullptr;
        return;
    }
    auto at = std::find(focusable.begin(), focusable.end(), worldFocus.Get());
    const auto count = static_cast<std::ptrdiff_t>(focusable.size());
    // Wraps both ways. In C++ the remainder of a negative number is negative, hence the added
    // count: with 3 buttons, a step of -1 from index 0 gives -1, then 2. If the focus is not in
    // the list, the first button is taken and the step is ignored.
    const std::ptrdiff_t index = at == focusable.end() ? 0 : (((at - focusable.begin()) + step) % count + count) % count;
    worldFocus = focusable[static_cast<std::size_t>(index)];
    PublishWorldFocus();
}

bool InputModule::RouteKeyToWorldButtons(SDL_Keycode key)
{
    // Tested before the focus is looked up, so walking keys do not cause every world button to be
    // projected and sorted.
    if (key != SDLK_TAB && key != SDLK_RETURN && key != SDLK_KP_ENTER && key != SDLK_SPACE) return false;
    Component* focused = FocusedWorldButton();
    if (!focused) return false;
    const bool shift = heldKeys.contains(SDLK_LSHIFT) || heldKeys.contains(SDLK_RSHIFT);
    // FocusedWorldButton has already settled on a button, so with no earlier focus Tab goes from
    // the leftmost to the second.
    if (key == SDLK_TAB) MoveWorldFocus(shift ? -1 : 1);
    else PressAs(KeyboardFocusPointer, *focused);
    return true;
}

bool InputModule::RouteButtonToWorldButtons(int button)
{
    Component* focused = FocusedWorldButton();
    if (!focused) return false;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_UP: MoveWorldFocus(-1); return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: MoveWorldFocus(1); return true;
    // The keyboard and the gamepad press through pointers of their own, so letting go of Enter
    // does not release a button held with A.
    case SDL_CONTROLLER_BUTTON_A: PressAs(GamepadFocusPointer, *focused); return true;
    default: return false;
    }
}

void InputModule::PublishWorldFocus()
{
    Component* focused = worldFocus.Get();
    // A null object tells the UI that no world button has the focus.
    scene().Module<UiSystem>().SetWorldFocus(focused ? &focused->sceneObject() : nullptr);
}

void InputModule::OnStage(FrameStage stage)
{
    if (stage == FrameStage::Render) {
        // After the tweens: a button that shrank away this frame loses the focus before it draws.
        FocusedWorldButton();
        PublishWorldFocus();
    }
    if (stage != FrameStage::EndOfFrame) return;
    // The Down and Up answers hold for every stage before this one. The held sets are left alone,
    // since those keys are still down.
    pressedThisFrame.clear();
    releasedThisFrame.clear();
    buttonsPressedThisFrame.clear();
    focusLostThisFrame = false;
    // Joysticks that woke this frame learn what the devices hold.
    PushDirections();
}

} // namespace Ostrel::Platform
