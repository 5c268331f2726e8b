#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiGraphic.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

// A pressable UI widget. A press on any raycast-target graphic of its object or of its children
// presses it; it clicks when that pointer is released over it again (a press dragged off and
// released elsewhere does not click). While pressed its target graphic (`targetGraphic`, or the
// graphic on its own object) is tinted `pressedColor`; while focused, `focusedColor`; when not
// interactable, `disabledColor`.
class Button : public Component {
    OSTREL_TYPE(Button)
public:
    using Listener = std::function<void()>;

    template <class V>
    void Fields(V& v)
    {
        v("interactable", interactable);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("focusedColor", focusedColor);
        v("targetGraphic", targetGraphic);
        v("clickCue", clickCue);
    }

    bool interactable = true;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color focusedColor{1.0f, 0.86f, 0.45f, 1.0f}; // while a FocusGroup has it focused
    Ref<UiGraphic> targetGraphic;
    std::string clickCue; // the audio cue a click plays; none when empty

    // Listeners run in the order added, each guarded: one that throws is logged and the rest run.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners.clear(); }
    std::size_t listenerCount() const { return listeners.size(); }

    // Runs the click listeners if the button is live and interactable (what a release over it does).
    void Click();

    bool isPressed() const { return pressed; }
    bool isFocused() const { return focused; }
    void SetFocused(bool value) { focused = value; }

    // Left and right on a focused button (a volume, a choice) call this with -1 or +1; a button
    // without one lets left and right move the focus instead.
    using AdjustHandler = std::function<void(int)>;
    void SetAdjustHandler(AdjustHandler handler) { adjust = std::move(handler); }
    bool HasAdjustHandler() const { return static_cast<bool>(adjust); }
    void Adjust(int direction);
    // The tint for the target graphic in the current state.
    Color CurrentTint() const;
    UiGraphic* ResolveTargetGraphic() const;

    // Pointer protocol, driven by the UiSystem.
    void Press();
    void Release(bool over);

    void OnDisable() override
    {
        pressed = false;
        focused = false;
    }

private:
    void PlayClickCue() const;

    AdjustHandler adjust;
    bool focused = false;
    std::vector<std::pair<int, Listener>> listeners;
    int nextListenerId = 1;
    bool pressed = false;
};

} // namespace Ostrel::Platform
