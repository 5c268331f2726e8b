#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Ostrel::Platform {

// Makes a screen usable without pointing: its buttons, in order, take the focus in turn. While
// the group is live the keyboard and gamepad drive it instead of the game (the newest live group
// when several are): up and down (arrows, W/S, Tab and Shift+Tab, the d-pad or the left stick)
// move the focus, Enter, Space or the gamepad's A press the focused button, left and right adjust
// it (a button with an adjust handler, such as a volume) and Esc, the gamepad's B or Start go back.
// The focused button is tinted with its focusedColor and framed, so the focus is always visible.
class FocusGroup : public Component {
    OSTREL_TYPE(FocusGroup)
public:
    template <class V>
    void Fields(V& v)
    {
        v("buttons", buttons);
        v("wrap", wrap);
    }

    std::vector<Ref<Button>> buttons;
    bool wrap = true;
    // What "back" does (close the screen); nothing when unset.
    std::function<void()> onBack;

    // Moves the focus by `step` buttons over those live and interactable.
    void Move(int step);
    void Focus(Button& button);
    // The first live, interactable button (what a freshly opened screen shows focused).
    void FocusFirst();
    Button* focused() const { return current.Get(); }
    void PressFocused();
    void Adjust(int direction);
    void Back();

    std::uint64_t enableSerial() const { return serial; }

    void OnEnable() override;
    void OnDisable() override;
    // Buttons wake after the group that holds them, and a focused one may be hidden: each frame a
    // group without a usable focus takes its first button, so an open menu always shows one.
    void Update() override;

private:
    std::vector<Button*> Usable() const;
    void SetCurrent(Button* button);

    Ref<Button> current;
    std::uint64_t serial = 0;
};

} // namespace Ostrel::Platform
