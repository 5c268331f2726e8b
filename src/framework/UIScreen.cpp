/*
 * Resolves a screen's root in Awake, then opens and closes it by toggling that root and two lists
 * of companion elements, either on a direct call or when a listed game state arrives.
 */
#include "framework/UIScreen.h"

namespace Ostrel {

void UIScreen::Awake()
{
    if (getScreenFromChild) {
        const auto& children = sceneObject().children();
        screen = children.empty() ? nullptr : children.front().get();
    }
    // Filled once here, so states added to the vector later go unseen by TryOpenWithState.
    statesMap = std::set<GameStateID>(statesToOpenWith.begin(), statesToOpenWith.end());
}

void UIScreen::Open()
{
    // Elements destroyed since the scene was authored are passed over.
    for (const auto& element : elementsToHideOnOpen)
        if (element) element->SetActive(false);
    screen->SetActive(true);
}

void UIScreen::Close()
{
    for (const auto& element : elementsToShowOnHide)
        if (element) element->SetActive(true);
    screen->SetActive(false);
}

void UIScreen::TryOpenWithState(GameStateID id)
{
    if (shouldOpenWithState && statesMap.contains(id)) Open();
}

} // namespace Ostrel
