#pragma once

#include "data/enums/EWorldSpaceButtonsType.h"
#include "data/signals/OnWorldSpaceButtonDownSignal.h"
#include "data/signals/OnWorldSpaceButtonUpSignal.h"
#include "platform/core/Component.h"
#include "platform/input/WorldButtonHandler.h"

#include <memory>
#include <string_view>

namespace Ostrel {

// A 3D button in the world (a conversion offer, an upgrade). The input layer picks its collider
// under a touch: the press announces the button's type and offer and plays a short bump, and the
// release of that touch (wherever it ends) announces the release. Scripted input names it by the
// type's name ("convertWoodToGold") and its convertType.
class WorldSpaceButtonComponent : public Platform::Component, public Platform::WorldButtonHandler {
    OSTREL_TYPE(WorldSpaceButtonComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("buttonType", buttonType);
        v("convertType", convertType);
    }

    EWorldSpaceButtonsType buttonType = EWorldSpaceButtonsType::convertStonesToGold;
    int convertType = 1; // which of a conversion zone's two offers: 1 or 2

    std::shared_ptr<OnWorldSpaceButtonDownSignal> onWorldSpaceButtonDownSignal;
    std::shared_ptr<OnWorldSpaceButtonUpSignal> onWorldSpaceButtonUpSignal;

    void Awake() override;
    // While live, keys and the gamepad can focus and press it (see Platform::InputModule).
    void OnEnable() override;
    void OnDisable() override;

    void OnPress() override;
    void OnRelease() override;
    std::string_view WorldButtonTypeName() const override;
    int WorldButtonVariant() const override { return convertType; }

    // Scales the button up to 1.2 over 0.2 s and back to 1 over 0.1 s.
    void ButtonDownEffect();
};

} // namespace Ostrel
