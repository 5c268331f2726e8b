#include "player/components/WorldSpaceButtonComponent.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/tween/TweenManager.h"

namespace Ostrel {

void WorldSpaceButtonComponent::Awake()
{
    onWorldSpaceButtonDownSignal = SignalRegistry::Get<OnWorldSpaceButtonDownSignal>();
    onWorldSpaceButtonUpSignal = SignalRegistry::Get<OnWorldSpaceButtonUpSignal>();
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
    // A second press during the bump would otherwise end with the first bump's final kill cutting
    // the second one short, leaving the button stuck part-way up; the new bump starts from where
    // the button is.
    tweens.KillTweensOf(button);
    const Platform::Ref<Platform::Transform> self(&button);
    tweens.Scale(button, 1.2f, 0.2f).OnComplete([self, &tweens] {
        if (!self) return;
        tweens.Scale(*self, 1.0f, 0.1f).OnComplete([self, &tweens] {
            if (self) tweens.KillTweensOf(*self);
        });
    });
}

} // namespace Ostrel
