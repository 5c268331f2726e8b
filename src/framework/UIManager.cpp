/*
 * Registers the scene's screens and opens and closes them as the game state changes. Register
 * fills two registry lists, one of all screens and one keyed by exact type, then offers the typed
 * ones for injection and subscribes to the state events. The static functions work on the active
 * registry, so they need no UIManager instance and do nothing when no registry is active.
 */
#include "framework/UIManager.h"

#include "framework/StartupError.h"
#include "platform/core/Scene.h"

namespace Ostrel {

void UIManager::Start()
{
    // A configuration error is recorded for the program to find instead of leaving Start as an
    // exception.
    try {
        Register();
    } catch (const StartupError& error) {
        StartupFailure::Report("UI set-up failed: " + std::string(error.what()));
    }
}

void UIManager::Register()
{
    FrameworkRegistry& registry = FrameworkRegistry::Of(scene());
    // Both lists are rebuilt from nothing, so entries from an earlier registration cannot show up
    // as duplicates.
    registry.uiScreens.clear();
    registry.uiScreensByType.clear();
    for (UIScreen* screen : scene().FindObjectsOfType<UIScreen>()) registry.uiScreens.emplace_back(screen);

    for (const auto& ref : registry.uiScreens) {
        UIScreen& screen = *ref;
        const std::type_index type(typeid(screen));
        // Plain UIScreen objects stay out of the typed list, so a scene may hold several; they
        // still open and close with the states.
        if (type == std::type_index(typeid(UIScreen))) continue;
        for (const auto& typed : registry.uiScreensByType) {
            if (typed.type == type) {
                // Lookup by type could return only one of the two, so the message gives both paths
                // to help find the extra one.
                throw StartupError("two UI screens of type " + std::string(screen.GetTypeInfo().name) + ": " +
                                   typed.screen->sceneObject().Path() + " and " + screen.sceneObject().Path());
            }
        }
        registry.uiScreensByType.push_back({type, ref});
    }
    // A separate pass after the duplicate check: if that throws, no screen has been offered for
    // injection or subscribed yet.
    for (const auto& typed : registry.uiScreensByType) {
        registry.itemsToInject.emplace_back(typed.screen.Get());
        typed.screen->Subscribe();
    }
    registry.stateEnterEvent.Add([this](GameStateID id) { TryOpenScreenWithState(id); }, this);
    registry.stateExitEvent.Add([](GameStateID) { CloseAllScreens(); }, this);
    // Starts with the screens closed, whatever the scene had open, until a state entry opens those
    // bound to it.
    CloseAllScreens();
}

UIScreen* UIManager::FindScreen(std::type_index type)
{
    FrameworkRegistry* registry = FrameworkRegistry::Active();
    if (!registry) return nullptr;
    // Compares exact types, so asking for a base class does not find a screen derived from it.
    for (const auto& typed : registry->uiScreensByType)
        if (typed.type == type) return typed.screen.Get();
    return nullptr;
}

void UIManager::OpenScreen(std::type_index type)
{
    if (UIScreen* screen = FindScreen(type)) screen->Open();
}

void UIManager::CloseScreen(std::type_index type)
{
    if (UIScreen* screen = FindScreen(type)) screen->Close();
}

void UIManager::CloseAllScreens()
{
    FrameworkRegistry* registry = FrameworkRegistry::Active();
    if (!registry) return;
    const auto screens = registry->uiScreens; // a screen's Close may not reshape the list under us
    for (const auto& screen : screens)
        if (screen) screen->Close();
}

void UIManager::TryOpenScreenWithState(GameStateID id)
{
    FrameworkRegistry* registry = FrameworkRegistry::Active();
    if (!registry) return;
    // Iterates over a copy, as CloseAllScreens does, so that a screen changing the registry's list
    // while opening cannot break the loop.
    const auto screens = registry->uiScreens;
    for (const auto& screen : screens)
        if (screen) screen->TryOpenWithState(id);
}

} // namespace Ostrel
