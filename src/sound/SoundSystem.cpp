/*
 * Turns three signals into audio calls: haptic events and the player's death play one-shot
 * effects, and a change of day or night switches the ambience. OnInit subscribes the handlers and
 * starts the day ambience, and OnDestroy undoes the subscriptions. The audio service is fetched at
 * each use, so the signals are the only shared objects held here.
 */
#include "sound/SoundSystem.h"

#include "data/SoundCues.h"
#include "data/signals/SignalRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"

namespace Ostrel {

std::optional<std::string_view> SoundSystem::CueFor(EHapticType haptic)
{
    // There is no default case, so a value matching no case falls through to the empty result,
    // which PlayHapticCue treats as silence.
    switch (haptic) {
    case EHapticType::woodExtraction: return SoundCues::chop;
    case EHapticType::stoneExtraction: return SoundCues::miningHit;
    case EHapticType::hittingTheEnemy: return SoundCues::enemyHit;
    case EHapticType::upgrade: return SoundCues::upgrade;
    case EHapticType::fenceBuilding: return SoundCues::buildPieceLanding;
    case EHapticType::towerBuilding: return SoundCues::towerCompleted;
    }
    return std::nullopt;
}

void SoundSystem::OnInit()
{
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    hapticSignal->Subscribe<&SoundSystem::PlayHapticCue>(*this);
    playerDeathSignal = SignalRegistry::Get<PlayerDeathSignal>();
    playerDeathSignal->Subscribe<&SoundSystem::PlayDeathCue>(*this);
    timeOfDaySignal = SignalRegistry::Get<TimeOfDaySignal>();
    timeOfDaySignal->Subscribe<&SoundSystem::ChangeAmbience>(*this);
    // The day until the clock says otherwise (it tells the current half once at start).
    services().Get<Platform::Audio>().PlayAmbience(SoundCues::dayAmbience, startFade);
}

void SoundSystem::OnDestroy()
{
    // Each signal is tested because it stays null until OnInit has fetched it. The handlers must
    // match those subscribed there.
    if (hapticSignal) hapticSignal->Unsubscribe<&SoundSystem::PlayHapticCue>(*this);
    if (playerDeathSignal) playerDeathSignal->Unsubscribe<&SoundSystem::PlayDeathCue>(*this);
    if (timeOfDaySignal) timeOfDaySignal->Unsubscribe<&SoundSystem::ChangeAmbience>(*this);
}

void SoundSystem::PlayHapticCue(EHapticType haptic)
{
    if (const auto cue = CueFor(haptic)) services().Get<Platform::Audio>().PlayEffect(*cue);
}

void SoundSystem::PlayDeathCue() { services().Get<Platform::Audio>().PlayEffect(SoundCues::characterDying); }

void SoundSystem::ChangeAmbience(bool isDay)
{
    // Both directions use ambienceFade; startFade serves only the first ambience in OnInit.
    services().Get<Platform::Audio>().PlayAmbience(isDay ? SoundCues::dayAmbience : SoundCues::nightAmbience, ambienceFade);
}

} // namespace Ostrel
