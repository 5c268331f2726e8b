/*
 * Opens and closes the exchanges as the player walks on and off their trigger volumes. Entering
 * finds the zone component on the volume's parent, plays the pad, cloud and offer tweens, and
 * opens the zone in the sub-system for its resource. Leaving closes both sub-systems and plays the
 * opposite tweens on currentZone, the state the two handlers share. Effects kill the running
 * tweens of their target first, so a quick step in and out replaces an animation instead of
 * competing with it.
 */
#include "resources/ConvertResourcesSystem.h"

#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "resources/ConvertStonesSubSystem.h"
#include "resources/ConvertWoodsSubSystem.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel {

namespace {

// Kill, then a chain of uniform scales, then kill again once the last one is done.
void ScaleChain(Platform::TweenManager& tweens, Platform::Transform& target, std::initializer_list<std::pair<float, float>> steps)
{
    tweens.KillTweensOf(target);
    auto sequence = tweens.CreateSequence();
    // The steps run one after another: {1.2, 0.2}, {1.0, 0.1} swells the target to 1.2 in 0.2 s,
    // then settles it at 1 in another 0.1 s.
    for (const auto& [scale, time] : steps) sequence.Append(tweens.Scale(target, scale, time));
    // The target may be destroyed before the chain ends, so the callback checks a Ref instead of
    // keeping the plain reference.
    const Platform::Ref<Platform::Transform> self(&target);
    sequence.SetTarget(target).OnComplete([self, &tweens] {
        if (self) tweens.KillTweensOf(*self);
    });
}

} // namespace

void ConvertResourcesSystem::OnInit()
{
    // Both are looked up before the zone events are hooked up, because PlayerEnterConvertZone
    // calls them without a null test.
    convertStonesSubSystem = &Bootstrap::GetSystem<ConvertStonesSubSystem>();
    convertWoodsSubSystem = &Bootstrap::GetSystem<ConvertWoodsSubSystem>();
    if (!game || !game->playerTriggerComponent)
        throw Platform::EngineError(Path() + ": the game data has no player trigger listener");
    auto& listener = *game->playerTriggerComponent;
    listener.OnConvertResourcesZoneEnterEvent.Add([this](Platform::Transform& zone) { PlayerEnterConvertZone(zone); }, this);
    listener.OnConvertResourcesZoneExitEvent.Add([this](Platform::Transform& zone) { PlayerExitConvertZone(zone); }, this);
}

void ConvertResourcesSystem::PlayerEnterConvertZone(Platform::Transform& zone)
{
    Platform::Transform* parent = zone.parent();
    ConvertZoneComponent* found = parent ? parent->sceneObject().GetComponent<ConvertZoneComponent>() : nullptr;
    if (!found) throw Platform::DataError(zone.sceneObject().Path() + ": a conversion zone's volume must be a child of its ConvertZoneComponent");
    // Set only after the check, so a wrongly built zone throws and leaves the previous zone
    // current.
    currentZone = found;
    ConvertZoneComponent& current = *found;
    if (current.triggerZone) ActivateZoneEffect(true, *current.triggerZone);
    if (current.animator) current.animator->SetEnabled(true);
    ShowOffer(current.convertVariant_1);
    ShowOffer(current.convertVariant_2);
    auto& tweens = scene().Module<Platform::TweenManager>();
    if (current.cloud) ScaleChain(tweens, *current.cloud, {{0.0f, 0.3f}});
    // The effects above play for any zone, but offers are computed only where the resource is wood
    // or stone.
    if (current.convertResource == EResources::wood) convertWoodsSubSystem->OpenZone(current);
    if (current.convertResource == EResources::stone) convertStonesSubSystem->OpenZone(current);
}

void ConvertResourcesSystem::PlayerExitConvertZone(Platform::Transform&)
{
    // Offers are only good while their zone is open; a button still shrinking takes no press.
    if (convertStonesSubSystem) convertStonesSubSystem->CloseZone();
    if (convertWoodsSubSystem) convertWoodsSubSystem->CloseZone();
    // Leaving does not clear currentZone, so another exit event simply plays the closing tweens on
    // the same zone again.
    if (!currentZone) return;
    ConvertZoneComponent& current = *currentZone;
    if (current.triggerZone) ActivateZoneEffect(false, *current.triggerZone);
    if (current.animator) current.animator->SetEnabled(false);
    HideOffer(current.convertVariant_1);
    HideOffer(current.convertVariant_2);
    auto& tweens = scene().Module<Platform::TweenManager>();
    // The cloud, shrunk to 0 on entry, overshoots to 1.3 and settles at 1 after half a second.
    if (current.cloud) ScaleChain(tweens, *current.cloud, {{1.3f, 0.3f}, {1.0f, 0.2f}});
}

void ConvertResourcesSystem::ActivateZoneEffect(bool state, Platform::Transform& zone)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(zone);
    auto sequence = tweens.CreateSequence();
    // The scales are absolute targets, so entering many times never grows the pad beyond PadScale.
    sequence.Append(tweens.Scale(zone, state ? PadScale : 1.0f, PadTime)).SetTarget(zone);
}

void ConvertResourcesSystem::ShowOffer(const Platform::Ref<Platform::Transform>& offer)
{
    if (offer) ScaleChain(scene().Module<Platform::TweenManager>(), *offer, {{1.2f, 0.2f}, {1.0f, 0.1f}});
}

void ConvertResourcesSystem::HideOffer(const Platform::Ref<Platform::Transform>& offer)
{
    if (offer) ScaleChain(scene().Module<Platform::TweenManager>(), *offer, {{0.0f, 0.2f}});
}

} // namespace Ostrel
