/*
 * Opens a locked zone when its signal arrives: the barrier fades out, the zone and its stronger
 * fences go into the player's record, and a camera flight shows the place. The record is changed
 * before the show starts, so the show only adds pictures. game->focused marks the camera as taken
 * and is held from the start of the flight to its finish callback; a zone opened meanwhile skips
 * the flight and raises its fences at once. The routine, the fog tweens and the camera sequence
 * run side by side, timed by the zone's showTime.
 */
#include "buildings/UnlockZoneSystem.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Joystick.h"
#include "world/FenceComponent.h"
#include "world/PlayerComponent.h"

#include <algorithm>
#include <string>

namespace Ostrel {

void UnlockZoneSystem::OnInit()
{
    unlockZoneSignal = SignalRegistry::Get<UnlockZoneSignal>();
    unlockZoneSignal->Subscribe<&UnlockZoneSystem::UnlockZone>(*this, 0);
}

// The signal is shared and can outlive this system, so it must not keep a handler bound to it.
void UnlockZoneSystem::OnDestroy()
{
    if (unlockZoneSignal) unlockZoneSignal->Unsubscribe<&UnlockZoneSystem::UnlockZone>(*this);
}

Platform::Transform* UnlockZoneSystem::CameraTarget() const
{
    if (cameraTarget) return cameraTarget.Get();
    if (game && game->playerComponent) return game->playerComponent->cameraTarget.Get();
    return nullptr;
}

void UnlockZoneSystem::UnlockZone(LockZoneComponent& zone)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    if (zone.meshCollider) zone.meshCollider->SetEnabled(false);
    if (zone.material) {
        // The fade runs on after this call returns, so its callbacks hold Refs and test them. The
        // object is switched off only when the colour has faded, or at once if there is no
        // renderer.
        const Platform::Ref<Platform::MeshRenderer> volume = zone.material;
        const Platform::Ref<LockZoneComponent> self(&zone);
        Platform::Color clear = volume->material.color;
        clear.a = 0.0f;
        tweens.ColorTo([volume] { return volume ? volume->material.color : Platform::Color{}; },
                       [volume](Platform::Color c) { if (volume) volume->material.color = c; }, clear, FadeTime)
            .SetTarget(*zone.material)
            .OnComplete([self] {
                if (self) self->sceneObject().SetActive(false);
            });
    } else {
        zone.sceneObject().SetActive(false);
    }

    if (!player->level) throw Platform::EngineError(Path() + ": the player record has no level yet");
    auto& unlocked = player->level->unlockedZones;
    // A repeated signal for a known zone only hides the barrier again and saves; the event, the
    // bonus and the flight happen once.
    if (std::find(unlocked.begin(), unlocked.end(), zone.id) == unlocked.end()) {
        services().Get<Platform::Analytics>().DesignEvent("Zone_" + std::to_string(zone.id) + " Unlocked", 0.0f);
        unlocked.push_back(zone.id);
        // The bonus goes into the record with the zone: whatever happens to the flight (another
        // show owns the camera, the game stops halfway), the fences keep it.
        RecordDoubleHealth(zone);
        if (!game->focused) {
            game->focused = true;
            ShowUnlockedZone(zone);
        } else {
            SetDoubleHealth(zone);
        }
    }
    Bootstrap::SaveGame();
}

void UnlockZoneSystem::RecordDoubleHealth(LockZoneComponent& zone)
{
    auto& fences = player->level->fencesDictionary;
    for (const auto& ref : zone.fences) {
        FenceComponent* fence = ref.Get();
        if (!fence) continue;
        auto entry = fences.find(fence->id);
        if (entry == fences.end()) {
            throw Platform::EngineError(zone.Path() + ": fence " + fence->Path() + " (id " + std::to_string(fence->id) +
                                        ") is not a key of the level's record");
        }
        // A fence listed by two zones is reinforced once, as a restart would restore it.
        if (entry->second.doubleHealth) continue;
        // Both values grow by the same amount, so damage already taken stays: with a bonus of 100,
        // 40 of 100 would become 140 of 200.
        fence->currentHealth += DoubleHealthBonus;
        fence->maxHealth += DoubleHealthBonus;
        entry->second.currentHealth = fence->currentHealth;
        entry->second.doubleHealth = true;
    }
}

void UnlockZoneSystem::ShowUnlockedZone(LockZoneComponent& zone)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Transform* target = CameraTarget();
    showRunning = true;
    // Detached with its world position kept, so the player's movement does not disturb the flight.
    // The position it has now is the point to return to.
    if (target) target->SetParent(nullptr, true);
    const glm::vec3 home = target ? target->position() : glm::vec3(0.0f);
    if (game->joystick) {
        game->joystick->DeactivateJoystick();
        game->joystick->sceneObject().SetActive(false);
    }
    Platform::StartRoutine(*this, TimeToDoubleHealth(Platform::Ref<LockZoneComponent>(&zone)));
    TweenFog(FogOpenStart, FogOpenEnd, zone.showTime);

    const Platform::Ref<UnlockZoneSystem> self(this);
    auto finish = [self, &tweens] {
        if (!self) return;
        UnlockZoneSystem& system = *self;
        // Looked up again because the flight takes time and the target may have changed or gone.
        Platform::Transform* cameraTarget = system.CameraTarget();
        if (cameraTarget && system.game->player) {
            cameraTarget->SetParent(system.game->player.Get(), false);
            cameraTarget->SetLocalPosition(glm::vec3(0.0f, CameraHeight, 0.0f));
            tweens.KillTweensOf(*cameraTarget);
        }
        if (system.game->joystick) system.game->joystick->sceneObject().SetActive(true);
        // Until this is cleared no other zone gets a flight, which is why a missing camera target
        // still runs a timed sequence that ends here.
        system.game->focused = false;
        system.showRunning = false;
        system.TweenFog(FogClosedStart, FogClosedEnd, FogCloseTime);
    };
    if (!target) {
        tweens.CreateSequence().AppendInterval(zone.showTime + ReturnTime).OnComplete(finish);
        return;
    }
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Path(*target, zone.cameraWaypointsVectors, zone.showTime, Platform::PathType::Linear, 10))
        .Append(tweens.Move(*target, home, ReturnTime))
        .OnComplete(finish);
}

void UnlockZoneSystem::TweenFog(float start, float end, float duration)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Scene& world = scene();
    // The getters read the scene's present fog, so closing begins from wherever opening left it.
    tweens.FloatTo([&world] { return Platform::RenderSettings::Of(world).fogStart; },
                   [&world](float value) { Platform::RenderSettings::Of(world).fogStart = value; }, start, duration)
        .SetTarget(*this);
    tweens.FloatTo([&world] { return Platform::RenderSettings::Of(world).fogEnd; },
                   [&world](float value) { Platform::RenderSettings::Of(world).fogEnd = value; }, end, duration)
        .SetTarget(*this);
}

// Takes the Ref by value because it has to survive the wait, and tests it again afterwards since
// the zone may be gone. A showTime shorter than ReinforceLead gives no wait instead of a negative
// one.
Platform::Routine UnlockZoneSystem::TimeToDoubleHealth(Platform::Ref<LockZoneComponent> zone)
{
    if (zone) co_await Platform::WaitForSeconds{std::max(zone->showTime - ReinforceLead, 0.0f)};
    if (zone) SetDoubleHealth(*zone);
}

// Only shows the reinforcement, by raising the second fence and playing the effects; the health
// itself was changed in RecordDoubleHealth.
void UnlockZoneSystem::SetDoubleHealth(LockZoneComponent& zone)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    for (const auto& ref : zone.fences) {
        FenceComponent* fence = ref.Get();
        if (!fence || !fence->doubleFence) continue;
        tweens.MoveY(*fence->doubleFence, 0.0f, ReinforceRiseTime);
    }
    for (const auto& effect : zone.unlockFXs)
        if (effect) effect->Play();
    Bootstrap::SaveGame();
}

} // namespace Ostrel
