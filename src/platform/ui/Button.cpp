#include "platform/ui/Button.h"

#include "platform/core/CallbackGuard.h"

#include <algorithm>

namespace Ostrel::Platform {

int Button::AddListener(Listener listener)
{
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
    auto copy = listeners; // a listener may add or remove listeners, or destroy the button
    for (auto& [id, listener] : copy)
        if (listener) GuardedCall("Button click", [this] { return Path(); }, listener);
}

Color Button::CurrentTint() const
{
    if (!interactable) return disabledColor;
    return pressed ? pressedColor : normalColor;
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
    const bool wasPressed = pressed;
    pressed = false;
    if (wasPressed && over) Click();
}

} // namespace Ostrel::Platform
