/*
 * Turns touches on a 3D button into game signals. Enabling the component lists it with the input
 * module, which then calls OnPress and OnRelease; these dispatch the down and up signals fetched
 * in Awake, and a press also starts the bump. The button does not act on its own type: whoever
 * subscribes to the signals decides what a press means.
 */
#include "world/WorldSpaceButtonComponent.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/InputModule.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/tween/TweenManager.h"

namespace Ostrel {

void WorldSpaceButtonComponent::Awake()
{
    onWorldSpaceButtonDownSignal = SignalRegistry::Get<OnWorldSpaceButtonDownSignal>();
    onWorldSpaceButtonUpSignal = SignalRegistry::Get<OnWorldSpaceButtonUpSignal>();
}

void WorldSpaceButtonComponent::OnEnable() { scene().Module<Platform::InputModule>().AddWorldButton(*this); }

void WorldSpaceButtonComponent::OnDisable()
{
    // FindModule may give null, so a button disabled when the scene has no input module just skips
    // the removal.
    if (auto* input = scene().FindModule<Platform::InputModule>()) input->RemoveWorldButton(*this);
}

void WorldSpaceButtonComponent::OnPress()
{
    if (onWorldSpaceButtonDownSignal) onWorldSpaceButtonDownSignal->Dispatch(buttonType, convertType);
    ButtonDownEffect();
}

void WorldSpaceButtonComponent::OnRelease()
{
    if (onWorldSpaceButtonUpSignal) onWorldSpaceButtonUpSignal->Dispatch();
}

std::string_view WorldSpaceButtonComponent::WorldButtonTypeName() const
{
    return Platform::EnumInfoOf<EWorldSpaceButtonsType>().NameOf(static_cast<int>(buttonType));
}

void WorldSpaceButtonComponent::ButtonDownEffect()
{
    Platform::Transform& button = transform();
    auto& tweens = scene().Module<Platform::TweenManager>();
    // A quick second press gets a whole bump of its own, from where the button stands, instead of
    // being cut off by the first bump's closing kill.
    tweens.KillTweensOf(button);
    // The callbacks run up to 0.3 s later, when the button may be destroyed, so they hold a Ref
    // they can test instead of a plain reference.
    const Platform::Ref<Platform::Transform> self(&button);
    tweens.Scale(button, 1.2f, 0.2f).OnComplete([self, &tweens] {
        if (!self) return;
        tweens.Scale(*self, 1.0f, 0.1f).OnComplete([self, &tweens] {
            // This ends whatever tweens the transform has by then, including any that other code
            // started on it during the bump.
            if (self) tweens.KillTweensOf(*self);
        });
    });
}

} // namespace Ostrel
