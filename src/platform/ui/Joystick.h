#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/ui/UiSystem.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace Ostrel::Platform {

// The devices that can steer a joystick. The first to move takes the stick and keeps it until it
// returns to rest; only then may another device take over.
enum class JoystickDevice { Pointer, Keyboard, Gamepad, Script };

template <>
struct EnumNames<JoystickDevice> {
    static constexpr std::string_view typeName = "JoystickDevice";
    static constexpr std::array<std::string_view, 4> names{"pointer", "keyboard", "gamepad", "script"};
};

// A floating on-screen stick on a screen-space canvas. A press on free space inside the object's
// rectangle shows the base there; dragging moves the handle up to `handleRange` canvas units away
// and steers; the release hides the base and zeroes the direction. Keys, a gamepad and scripted
// input steer the same direction (see JoystickDevice).
//
// `background` (a child of this object) and `handle` (a child of the background, anchored at its
// centre) are the visuals; when absent they are made at wake-up from the built-in ring and disc.
//
// Hiding the object (a held world button) keeps the stick steered by the device that holds it but
// lets no new device or touch take it. Disabling the component releases it like
// DeactivateJoystick, so a touch held through a respawn cannot leave the character walking.
class Joystick : public Component {
    OSTREL_TYPE(Joystick)
public:
    template <class V>
    void Fields(V& v)
    {
        v("handleRange", handleRange);
        v("deadZone", deadZone);
        v("background", background);
        v("handle", handle);
    }

    float handleRange = 100.0f;
    float deadZone = 0.0f; // fraction of handleRange below which a drag reads as rest
    Ref<SceneObject> background;
    Ref<SceneObject> handle;

    // Both axes in -1..1, length at most 1, exactly zero at rest. Up is +y, right is +x.
    glm::vec2 Direction() const { return input; }
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }

    // Shows or hides the base where it last stood; the direction is not changed.
    void Show();
    void Hide();
    // Zeroes the input, centres the handle and hides the base. Devices held at this moment are
    // ignored until they come back to rest (a finger must lift, a key must be let go).
    void DeactivateJoystick();

    // Device input from the input layer; values are kept even while the stick cannot take them.
    void SetDeviceInput(JoystickDevice device, glm::vec2 value);
    std::optional<JoystickDevice> activeDevice() const { return owner; }
    // Held away from rest but ignored since DeactivateJoystick, until it comes back to rest.
    bool IsIgnored(JoystickDevice device) const { return latched[static_cast<std::size_t>(device)]; }

    // Pointer protocol, driven by the input layer after the UI and the world have declined the press.
    bool BeginDrag(PointerId pointer, glm::vec2 pixel);
    void Drag(PointerId pointer, glm::vec2 pixel);
    void EndDrag(PointerId pointer);
    bool IsDragging(PointerId pointer) const { return dragPointer == pointer; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static constexpr std::size_t DeviceCount = 4;
    void Arbitrate();
    void CentreHandle();
    void SetBackgroundVisible(bool visible);

    std::array<glm::vec2, DeviceCount> values{};
    std::array<bool, DeviceCount> latched{};
    std::optional<JoystickDevice> owner;
    glm::vec2 input{0.0f};
    std::optional<PointerId> dragPointer;
    UiSystem::Placement dragPlacement;
    glm::vec2 dragOrigin{0.0f};
};

} // namespace Ostrel::Platform
