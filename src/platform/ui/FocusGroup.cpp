/*
 * Tracks one focused button and passes press, adjust and back requests on to it or to a handler.
 * Focus changes go through SetCurrent, which keeps the buttons' focused flags in step with the
 * group, and Usable is worked out afresh for each move because buttons can be hidden or disabled
 * at any time.
 */
#include "platform/ui/FocusGroup.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace Ostrel::Platform {

std::vector<Button*> FocusGroup::Usable() const
{
    std::vector<Button*> usable;
    for (const Ref<Button>& button : buttons)
        if (Button* b = button.Get(); b && b->isActiveAndEnabled() && b->interactable) usable.push_back(b);
    return usable;
}

void FocusGroup::SetCurrent(Button* button)
{
    // The old button may be gone, in which case there is no flag to clear.
    if (Button* old = current.Get(); old && old != button) old->SetFocused(false);
    current = button ? Ref<Button>(button) : Ref<Button>();
    if (button) button->SetFocused(true);
}

void FocusGroup::Move(int step)
{
    const std::vector<Button*> usable = Usable();
    if (usable.empty()) {
        SetCurrent(nullptr);
        return;
    }
    auto at = std::find(usable.begin(), usable.end(), current.Get());
    // The current button is missing or unusable, so the focus enters from the end that the step
    // comes from.
    if (at == usable.end()) {
        SetCurrent(step < 0 ? usable.back() : usable.front());
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(usable.size());
    std::ptrdiff_t index = (at - usable.begin()) + step;
    // The second modulo handles negative steps: with 3 buttons, index 0 and step -1 give -1, then
    // 2.
    if (wrap) index = ((index % count) + count) % count;
    else index = std::clamp<std::ptrdiff_t>(index, 0, count - 1);
    SetCurrent(usable[static_cast<std::size_t>(index)]);
}

void FocusGroup::Focus(Button& button) { SetCurrent(&button); }

void FocusGroup::FocusFirst()
{
    const std::vector<Button*> usable = Usable();
    SetCurrent(usable.empty() ? nullptr : usable.front());
}

void FocusGroup::PressFocused()
{
    Button* button = current.Get();
    // An unusable current button is not in the usable list, so Move(1) lands on the first usable
    // one, or clears the focus and nothing is clicked.
    if (!button || !button->isActiveAndEnabled() || !button->interactable) Move(1);
    if (Button* target = current.Get()) target->Click();
}

void FocusGroup::Adjust(int direction)
{
    Button* button = current.Get();
    if (button && button->isActiveAndEnabled() && button->interactable && button->HasAdjustHandler()) button->Adjust(direction);
    else Move(direction);
}

void FocusGroup::Back()
{
    if (onBack) GuardedCall("FocusGroup back", [this] { return Path(); }, onBack);
}

void FocusGroup::OnEnable()
{
    serial = scene().Module<UiSystem>().AddFocusGroup(*this);
    FocusFirst();
}

void FocusGroup::Update()
{
    Button* button = current.Get();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) FocusFirst();
}

void FocusGroup::OnDisable()
{
    if (auto* ui = scene().FindModule<UiSystem>()) ui->RemoveFocusGroup(*this);
    // Takes the focused flag off the button, which may stay enabled after the group is gone.
    SetCurrent(nullptr);
}

} // namespace Ostrel::Platform
