/*
 * Writes the number over each fence site and lays out the visible pieces of unfinished ones.
 * OnInit prepares the level's fences, and FenceSystem calls InitFenceRequirements again when a
 * fence falls. One text serves two uses: RefreshText writes the pieces still to land, RebuildCost
 * the repair pieces still needed.
 */
#include "buildings/FenceReqirementsSubSystem.h"

#include "buildings/BuildMath.h"
#include "buildings/BuildingEffects.h"
#include "buildings/FenceHealthSubSystem.h"
#include "framework/Bootstrap.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "world/FenceComponent.h"

#include <string>

namespace Ostrel {

void FenceReqirementsSubSystem::OnInit()
{
    fenceHealthSubSystem = &Bootstrap::GetSystem<FenceHealthSubSystem>();
    for (const auto& ref : game->levelFences)
        if (FenceComponent* fence = ref.Get()) InitFenceRequirements(*fence);
}

void FenceReqirementsSubSystem::InitFenceRequirements(FenceComponent& fence)
{
    BuildingEffects::SetActive(fence.woodRect.Get(), true);
    if (fence.woodText) fence.woodText->sceneObject().SetActive(true);
    const int planks = static_cast<int>(fence.partsTransform.size());
    // PlankIndex returns 0 when there are no planks, so an empty list must not enter the loop.
    for (int j = 0; j < fence.sendedResources && planks > 0; ++j) {
        if (!fencePart) break;
        Platform::Transform* plank = fence.partsTransform[static_cast<std::size_t>(BuildMath::PlankIndex(planks, fence.cost, j))].Get();
        if (!plank) continue;
        Platform::SceneObject& piece = scene().Instantiate(*fencePart, plank->position(), plank->rotation());
        piece.SetActive(true);
        piece.transform().SetLocalScale(plank->localScale());
        // Listed with the flown pieces so that UnlockFence removes them once the fence stands.
        fence.sendedRes.emplace_back(&piece.transform());
    }
    RefreshText(fence);
    // Comes after RefreshText because a damaged fence replaces the count with its repair cost.
    if (fenceHealthSubSystem) fenceHealthSubSystem->CalculateRebuildCost(fence);
}

void FenceReqirementsSubSystem::RefreshText(FenceComponent& fence)
{
    if (fence.woodText) fence.woodText->SetText(std::to_string(fence.cost - fence.currentResources));
}

void FenceReqirementsSubSystem::RefreshText(FenceComponent& fence, EResources)
{
    RefreshText(fence);
    BuildingEffects::ActivateRefreshEffect(scene(), fence.woodRect.Get());
}

void FenceReqirementsSubSystem::RebuildCost(FenceComponent& fence)
{
    if (fence.woodText) fence.woodText->SetText(std::to_string(fence.rebuildCost));
}

} // namespace Ostrel
