#pragma once

#include "framework/GameStateID.h"
#include "framework/IUIScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <set>
#include <vector>

namespace Ostrel {

// A full-screen panel shown and hidden with the game states. Its root (`screen`, by default the
// first child of its object) is what opens and closes; the component stays on its own object.
class UIScreen : public Platform::Component, public IUIScreen {
    OSTREL_TYPE(UIScreen)

public:
    template <class V>
    void Fields(V& v)
    {
        v("shouldOpenWithState", shouldOpenWithState);
        v("getScreenFromChild", getScreenFromChild);
        v("screen", screen);
        v("statesToOpenWith", statesToOpenWith);
        v("elementsToHideOnOpen", elementsToHideOnOpen);
        v("elementsToShowOnHide", elementsToShowOnHide);
    }

    // Neither checks the current visibility: opening an open screen repeats the same steps. A screen
    // without a root fails here, with a NullReferenceError.
    void Open() override;
    void Close() override;
    // Typed screens connect their own buttons and events here; called by the UI registry.
    virtual void Subscribe() {}
    void TryOpenWithState(GameStateID id);

    void Awake() override;

    bool shouldOpenWithState = false;
    bool getScreenFromChild = true;
    Platform::Ref<Platform::SceneObject> screen;
    std::vector<GameStateID> statesToOpenWith;
    std::vector<Platform::Ref<Platform::SceneObject>> elementsToHideOnOpen;
    std::vector<Platform::Ref<Platform::SceneObject>> elementsToShowOnHide;
    std::set<GameStateID> statesMap; // statesToOpenWith, as a set
};

} // namespace Ostrel
