#pragma once

#include "framework/FrameworkRegistry.h"
#include "framework/GameStateID.h"
#include "framework/UIScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Ostrel {

// The UI registry: collects the scene's screens when it starts (before the bootstrap, by its
// execution order), offers the typed ones for injection, and opens and closes screens with the
// game states: on every state exit all screens close, on every state entry those bound to the new
// state open.
class UIManager : public Platform::Component {
    OSTREL_TYPE(UIManager)

public:
    // Before the bootstrap's start-up, which needs the typed screens among the items to inject.
    static constexpr int ExecutionOrder = -1000;

    template <class V>
    void Fields(V&)
    {}

    void Start() override;

    // Open or close the registered screen of that exact type; nothing when there is none.
    static void OpenScreen(std::type_index type);
    static void CloseScreen(std::type_index type);
    template <class T>
    static void OpenScreen()
    {
        OpenScreen(std::type_index(typeid(T)));
    }
    template <class T>
    static void CloseScreen()
    {
        CloseScreen(std::type_index(typeid(T)));
    }
    // The registered screen of exact type T; an error when there is none.
    template <class T>
    static T& GetUIScreen()
    {
        if (UIScreen* screen = FindScreen(std::type_index(typeid(T)))) return static_cast<T&>(*screen);
        throw Platform::MissingComponentError(std::string("no UI screen of type ") + std::string(T::TypeName) +
                                              " is registered");
    }
    static void CloseAllScreens();
    void TryOpenScreenWithState(GameStateID id);

private:
    static UIScreen* FindScreen(std::type_index type);
    void Register();
};

} // namespace Ostrel
