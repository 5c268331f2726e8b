/*
 * Plays a haptic pattern for each haptic signal: OnInit subscribes ActivateHaptic, which looks the
 * pattern up in PatternFor and hands it to the platform's service, until OnDestroy ends the
 * subscription.
 */
#include "resources/HapticSystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/services/Haptics.h"

namespace Ostrel {

std::optional<Platform::HapticPattern> HapticSystem::PatternFor(EHapticType haptic)
{
    using Platform::HapticPattern;
    // There is no default label, so a compiler can warn when a new enumerator has no pattern here.
    switch (haptic) {
    case EHapticType::woodExtraction: return HapticPattern::LightImpact();
    case EHapticType::stoneExtraction: return HapticPattern::MediumImpact();
    case EHapticType::hittingTheEnemy: return HapticPattern::RigidImpact();
    case EHapticType::upgrade: return HapticPattern::LightImpact();
    case EHapticType::fenceBuilding: return HapticPattern::LightImpact();
    case EHapticType::towerBuilding: return HapticPattern::SuccessNotification();
    }
    return std::nullopt;
}

void HapticSystem::OnInit()
{
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    hapticSignal->Subscribe<&HapticSystem::ActivateHaptic>(*this);
}

void HapticSystem::ActivateHaptic(EHapticType haptic)
{
    const auto pattern = PatternFor(haptic);
    if (!pattern) return;
    services().Get<Platform::Haptics>().PlayPattern(*pattern);
}

void HapticSystem::OnDestroy()
{
    // The pointer is still null if OnInit never ran.
    if (hapticSignal) hapticSignal->Unsubscribe<&HapticSystem::ActivateHaptic>(*this);
}

} // namespace Ostrel
