#pragma once

#include "data/enums/EResources.h"
#include "data/signals/DestroyFenceSignal.h"
#include "data/signals/HapticSignal.h"
#include "data/signals/RecalculateNavMeshSignal.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "data/signals/TutorChangeStateSignal.h"
#include "data/signals/UnlockZoneSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "world/FenceComponent.h"

#include <map>
#include <memory>

namespace Ostrel {

class FenceHealthSubSystem;
class FenceReqirementsSubSystem;
struct LevelFence;

// Fences from wood: while the player stands in a fence's build zone, one piece at a time leaves the
// backpack along an arc and settles on a plank; the landing that completes the cost raises the
// fence. A damaged fence takes repair wood through the same zone, and a broken one falls apart.
class FenceSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(FenceSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("stone", stone);
        v("wood", wood);
        v("gold", gold);
        v("buildEffect", buildEffect);
        v("timeToSend", timeToSend);
    }

    Platform::Ref<Platform::SceneObject> stone; // piece templates; fences take wood only
    Platform::Ref<Platform::SceneObject> wood;
    Platform::Ref<Platform::SceneObject> gold;
    Platform::Ref<Platform::SceneObject> buildEffect; // a short landing effect
    float timeToSend = 0.1f;                           // seconds between two pieces

    static constexpr float FlightTime = 0.5f;
    static constexpr float FlightHeight = 4.0f;
    static constexpr float EffectDrop = 1.25f; // the landing effect sits this far below the piece

    void OnInit() override;
    void OnUpdate() override;

    void PlayerFenceZoneEnter(Platform::Transform& zone);
    void PlayerFenceZoneExit(Platform::Transform& zone);
    void SendResources(FenceComponent& fence);
    void CheckUnlockZoneRequirements(FenceComponent& fence);
    void UnlockFence(FenceComponent& fence);
    void DestroyFence(FenceComponent& fence);
    void RefreshData(FenceComponent& fence, bool state);
    void RefreshSendedResourcesData(FenceComponent& fence);

    bool IsSending() const { return sendResources; }
    FenceComponent* CurrentFence() const { return currentFence.Get(); }
    // Pieces in the air, build and repair.
    int PiecesInFlight() const { return inFlight; }

private:
    void ParabolaMove(Platform::Transform& piece, Platform::Transform& point, float time, float height, FenceComponent& fence);
    void ParabolaMoveNoScale(Platform::Transform& piece, Platform::Transform& point, float time, float height,
                             FenceComponent& fence);
    void ActivateZoneEffect(bool state, Platform::Transform* zone);
    void ActivatePhysics(FenceComponent& fence);
    void SetStartPositions(FenceComponent& fence);
    Platform::Routine TimeToScaleParts(Platform::Ref<Platform::Transform> part);
    Platform::Transform& CreatePiece();
    // A site restored with pieces that were launched but never landed (the game stopped while they
    // flew) counts them as landed, and stands if that completes it.
    void SettleRestoredSites();
    LevelFence& Record(const FenceComponent& fence) const;

    float saveTime = 0.1f;
    bool sendResources = false;
    bool settled = false;
    int inFlight = 0;
    Platform::Ref<FenceComponent> currentFence;
    // Bumped when a fence falls: a repair piece launched before that lands on nothing.
    std::map<int, int> fenceGeneration;

    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    std::shared_ptr<RecalculateNavMeshSignal> recalculateNavMeshSignal;
    std::shared_ptr<DestroyFenceSignal> destroyFenceSignal;
    std::shared_ptr<UnlockZoneSignal> unlockZoneSignal;
    std::shared_ptr<TutorChangeStateSignal> tutorChangeStateSignal;
    std::shared_ptr<HapticSignal> hapticSignal;
    Platform::Ref<FenceReqirementsSubSystem> fenceRequirementsSubSystem;
    Platform::Ref<FenceHealthSubSystem> fenceHealthSubSystem;
};

} // namespace Ostrel
