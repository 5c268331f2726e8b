/*
 * Keeps a standing fence's health, its repair cost and the lean of its planks in step. A hit
 * arrives through the fence's damage event, lowers the health, recomputes the cost, saves, and at
 * zero dispatches the destroy signal that FenceSystem answers. A landed repair piece comes from
 * FenceSystem's flight callback and raises the health again, up to the maximum, where the build
 * zone closes.
 */
#include "buildings/FenceHealthSubSystem.h"
#include "buildings/SiteRecords.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "buildings/BuildMath.h"
#include "buildings/FenceReqirementsSubSystem.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"

#include <algorithm>

namespace Ostrel {

void FenceHealthSubSystem::OnInit()
{
    if (!fenceReqirementsSubSystem) fenceReqirementsSubSystem = &Bootstrap::GetSystem<FenceReqirementsSubSystem>();
    destroyFenceSignal = SignalRegistry::Get<DestroyFenceSignal>();
    for (const auto& ref : game->levelFences) {
        FenceComponent* fence = ref.Get();
        if (!fence) continue;
        fence->OnTakeDamageEvent.Add(
            [this](FenceComponent& hit, EnemyComponent& enemy) { TakeDamage(hit, enemy); }, this);
        // A fence restored with damage leans from the start.
        if (fence->currentHealth != fence->maxHealth) DisplayDamage(*fence);
    }
    // The subscriptions name this system as their owner, so they lapse when it is destroyed.
}

LevelFence& FenceHealthSubSystem::Record(const FenceComponent& fence) const
{
    return SiteRecords::Of(player.Get(), fence);
}

void FenceHealthSubSystem::TakeDamage(FenceComponent& fence, const EnemyComponent& enemy)
{
    // Hits on an open site or on a fence already at zero are ignored, so one fall is reported
    // once.
    if (!(fence.currentHealth > 0.0f) || !fence.builded) return;
    fence.currentHealth -= enemy.attackDamage;
    CalculateRebuildCost(fence);
    RefreshHealthData(fence);
    if (fence.currentHealth <= 0.0f) destroyFenceSignal->Dispatch(fence);
    DisplayDamage(fence);
}

void FenceHealthSubSystem::CalculateRebuildCost(FenceComponent& fence)
{
    // At full health the label and the zone stay as they are. The exact comparison works after a
    // repair because AddRebuildResource clamps to maxHealth itself.
    if (fence.currentHealth == fence.maxHealth) return;
    // With maxHealth 100 and cost 8 a piece is worth 12 (12.5 goes to the even neighbour), so 30
    // missing health needs 3 pieces.
    fence.rebuildCost =
        BuildMath::RebuildCost(fence.maxHealth, fence.currentHealth, BuildMath::PieceValue(fence.maxHealth, fence.cost));
    if (fenceReqirementsSubSystem) fenceReqirementsSubSystem->RebuildCost(fence);
    if (fence.fenceBuildZone) fence.fenceBuildZone->sceneObject().SetActive(true);
}

void FenceHealthSubSystem::AddRebuildResource(FenceComponent& fence)
{
    fence.currentHealth += static_cast<float>(BuildMath::PieceValue(fence.maxHealth, fence.cost));
    if (fence.currentHealth >= fence.maxHealth) {
        fence.currentHealth = fence.maxHealth;
        if (fence.fenceBuildZone) fence.fenceBuildZone->sceneObject().SetActive(false);
    }
    RefreshHealthData(fence);
    DisplayDamage(fence);
}

float FenceHealthSubSystem::SavedHealth(const FenceComponent& fence)
{
    if (!fence.builded || fence.rebuildSendedResources <= 0) return fence.currentHealth;
    // Health 60 with two pieces in the air worth 12 each is saved as 84.
    const float pending = static_cast<float>(fence.rebuildSendedResources * BuildMath::PieceValue(fence.maxHealth, fence.cost));
    return std::min(fence.maxHealth, fence.currentHealth + pending);
}

void FenceHealthSubSystem::RefreshHealthData(FenceComponent& fence)
{
    Record(fence).currentHealth = SavedHealth(fence);
    Bootstrap::SaveGame();
}

void FenceHealthSubSystem::DisplayDamage(FenceComponent& fence)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    const float tilt = (fence.maxHealth - fence.currentHealth) * TiltPerHealth;
    for (std::size_t i = 0; i < fence.partsTransform.size(); ++i) {
        Platform::Transform* plank = fence.partsTransform[i].Get();
        if (!plank) continue;
        // Measured from the resting angle, not the current one, so repeated hits do not add up; 40
        // missing health leans a plank by 2 degrees.
        const float x0 = i < fence.partsStartRotation.size() ? fence.partsStartRotation[i].x : 0.0f;
        const glm::vec3 current = plank->localEulerAngles();
        const float x = i % 2 == 0 ? x0 - tilt : x0 + tilt;
        tweens.LocalRotate(*plank, glm::vec3(x, current.y, current.z), 0.1f);
    }
}

} // namespace Ostrel
