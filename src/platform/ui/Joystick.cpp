/*
 * Merges pointer, keyboard, gamepad and script input into one direction and moves the on-screen
 * base and handle with a drag. The latest value of each device sits in `values`; Arbitrate chooses
 * the owner and copies its value to `input`. A drag runs BeginDrag, Drag, EndDrag and feeds
 * SetDeviceInput like the other devices. DeactivateJoystick latches the devices held at that
 * moment, which bars them from ownership until they report rest.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace Ostrel::Platform {

namespace {

// An exact comparison is enough because rest is stored as exact zeros; any other value, however
// small, counts as held.
bool AtRest(glm::vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

std::size_t Index(JoystickDevice device) { return static_cast<std::size_t>(device); }

SceneObject& MakeCircle(SceneObject& parent, const char* name, float diameter, Sprite* sprite, Color color)
{
    SceneObject& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<UiRect>();
    rect.size = {diameter, diameter};
    auto& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = false;
    return object;
}

} // namespace

void Joystick::Awake()
{
    UiSystem& ui = scene().Module<UiSystem>();
    ui.AddJoystick(*this);
    if (!background) {
        // The ring's diameter is twice handleRange, so at full deflection the handle's centre
        // reaches its rim.
        SceneObject& base = MakeCircle(sceneObject(), "Background", handleRange * 2.0f, ui.BuiltInSprite("ring"),
                                       {1.0f, 1.0f, 1.0f, 0.5f});
        background = &base;
        if (!handle) handle = &MakeCircle(base, "Handle", handleRange, ui.BuiltInSprite("circle"), {1.0f, 1.0f, 1.0f, 0.7f});
    }
    // The visuals never take presses themselves: a press on a shown base is a press on free space.
    if (SceneObject* base = background.Get())
        for (Image* image : base->GetComponentsInChildren<Image>(true)) image->raycastTarget = false;
    CentreHandle();
    SetBackgroundVisible(false);
}

// Values keep arriving while the stick is inactive, so a device already held, and not latched, can
// take it here at once.
void Joystick::OnEnable() { Arbitrate(); }

void Joystick::OnDestroy()
{
    if (auto* ui = scene().FindModule<UiSystem>()) ui->RemoveJoystick(*this);
}

void Joystick::OnDisable()
{
    // Hiding the object leaves enabled() true, and the owner then keeps steering; only switching
    // off the component itself releases the stick.
    if (!enabled()) DeactivateJoystick();
}

void Joystick::Show() { SetBackgroundVisible(true); }
void Joystick::Hide() { SetBackgroundVisible(false); }

void Joystick::DeactivateJoystick()
{
    // Latches are taken before the pointer's value is cleared. The pointer needs none: with
    // dragPointer empty, further moves of that finger are ignored until a new BeginDrag.
    for (std::size_t i = 0; i < DeviceCount; ++i) latched[i] = !AtRest(values[i]);
    dragPointer.reset();
    values[Index(JoystickDevice::Pointer)] = glm::vec2(0.0f);
    latched[Index(JoystickDevice::Pointer)] = false;
    owner.reset();
    input = glm::vec2(0.0f);
    CentreHandle();
    SetBackgroundVisible(false);
}

void Joystick::SetDeviceInput(JoystickDevice device, glm::vec2 value)
{
    // Non-finite input reads as rest, which also frees the stick if this device owned it.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = glm::vec2(0.0f);
    if (glm::length(value) > 1.0f) value = glm::normalize(value);
    values[Index(device)] = value;
    if (AtRest(value)) latched[Index(device)] = false;
    Arbitrate();
}

void Joystick::Arbitrate()
{
    // Releasing comes before choosing, so another held device can take over in the same call. Ties
    // go to the lowest enum value, and being active matters only for taking the stick, not for
    // keeping it.
    if (owner && AtRest(values[Index(*owner)])) owner.reset();
    if (!owner && isActiveAndEnabled()) {
        for (std::size_t i = 0; i < DeviceCount; ++i) {
            if (!latched[i] && !AtRest(values[i])) {
                owner = static_cast<JoystickDevice>(i);
                break;
            }
        }
    }
    input = owner ? values[Index(*owner)] : glm::vec2(0.0f);
}

bool Joystick::BeginDrag(PointerId pointer, glm::vec2 pixel)
{
    if (!isActiveAndEnabled() || dragPointer) return false;
    auto placement = scene().Module<UiSystem>().FindPlacement(sceneObject());
    if (!placement) return false;
    const glm::vec2 local = placement->ToLocal(pixel);
    if (!placement->Contains(local)) return false;
    dragPointer = pointer;
    // The placement is copied so that later moves are measured in the same frame as dragOrigin.
    dragPlacement = *placement;
    dragOrigin = local;
    if (SceneObject* base = background.Get()) {
        const glm::vec2 reference = UiAnchorReference(base->GetComponent<UiRect>(), placement->rectMin, placement->rectMax);
        const glm::vec3 position = base->transform().localPosition();
        base->transform().SetLocalPosition({local - reference, position.z});
    }
    CentreHandle();
    SetBackgroundVisible(true);
    // A press alone does not steer; the zero also lifts a pointer latch.
    SetDeviceInput(JoystickDevice::Pointer, glm::vec2(0.0f));
    return true;
}

void Joystick::Drag(PointerId pointer, glm::vec2 pixel)
{
    if (dragPointer != pointer) return;
    const float range = handleRange > 0.0f ? handleRange : 1.0f;
    // With handleRange 100, a move of (30, 40) gives (0.3, 0.4), while (300, 400) is shortened to
    // (0.6, 0.8) and puts the handle at (60, 80).
    glm::vec2 value = (dragPlacement.ToLocal(pixel) - dragOrigin) / range;
    if (glm::length(value) > 1.0f) value = glm::normalize(value);
    // Inside the dead zone the handle snaps to the centre as well, since it is placed from this
    // value.
    if (glm::length(value) < deadZone) value = glm::vec2(0.0f);
    if (SceneObject* knob = handle.Get()) {
        const glm::vec3 position = knob->transform().localPosition();
        knob->transform().SetLocalPosition({value * range, position.z});
    }
    SetDeviceInput(JoystickDevice::Pointer, value);
}

void Joystick::EndDrag(PointerId pointer)
{
    if (dragPointer != pointer) return;
    dragPointer.reset();
    CentreHandle();
    SetBackgroundVisible(false);
    SetDeviceInput(JoystickDevice::Pointer, glm::vec2(0.0f));
}

void Joystick::CentreHandle()
{
    if (SceneObject* knob = handle.Get()) {
        const glm::vec3 position = knob->transform().localPosition();
        knob->transform().SetLocalPosition({0.0f, 0.0f, position.z});
    }
}

void Joystick::SetBackgroundVisible(bool visible)
{
    if (SceneObject* base = background.Get()) base->SetActive(visible);
}

} // namespace Ostrel::Platform
