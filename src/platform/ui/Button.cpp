/*
 * Keeps the press state of a button and turns a press followed by a release over it into guarded
 * listener calls. Click and Adjust check for themselves that the button is live and interactable,
 * so code may call them without a pointer.
 */
#include "platform/ui/Button.h"

#include "platform/audio/Audio.h"
#include "platform/core/CallbackGuard.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"

#include <algorithm>

namespace Ostrel::Platform {

int Button::AddListener(Listener listener)
{
    // Ids count up and are not reused, so an old id cannot remove a later listener.
    listeners.emplace_back(nextListenerId, std::move(listener));
    return nextListenerId++;
}

void Button::RemoveListener(int id)
{
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void Button::Click()
{
    if (!isActiveAndEnabled() || !interactable) return;
    PlayClickCue();
    auto copy = listeners; // a listener may add or remove listeners, or destroy the button
    for (auto& [id, listener] : copy)
        if (listener) GuardedCall("Button click", [this] { return Path(); }, listener);
}

void Button::PlayClickCue() const
{
    // A bare UI scene (tools, widget tests) runs without an engine and so without sound.
    if (!clickCue.empty() && scene().engine()) services().Get<Audio>().PlayEffect(clickCue);
}

Color Button::CurrentTint() const
{
    // The order is the priority: disabled hides pressed, and pressed hides focused.
    if (!interactable) return disabledColor;
    if (pressed) return pressedColor;
    return focused ? focusedColor : normalColor;
}

void Button::Adjust(int direction)
{
    if (!isActiveAndEnabled() || !interactable || !adjust) return;
    PlayClickCue();
    GuardedCall("Button adjust", [this] { return Path(); }, [&] { adjust(direction); });
}

UiGraphic* Button::ResolveTargetGraphic() const
{
    if (UiGraphic* target = targetGraphic.Get()) return target;
    return IsAttached() ? GetComponent<UiGraphic>() : nullptr;
}

void Button::Press()
{
    if (isActiveAndEnabled() && interactable) pressed = true;
}

void Button::Release(bool over)
{
    // Cleared before Click so listeners see the button released. OnDisable also clears it, so a
    // button hidden while held does not click.
    const bool wasPressed = pressed;
    pressed = false;
    if (wasPressed && over) Click();
}

} // namespace Ostrel::Platform
