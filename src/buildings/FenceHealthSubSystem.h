#pragma once

#include "buildings/FenceReqirementsSubSystem.h"
#include "data/signals/DestroyFenceSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"

#include <memory>

namespace Ostrel {

class EnemyComponent;
class FenceComponent;
struct LevelFence;

// Health of the standing fences: enemy hits lower it (the planks lean), repair pieces raise it, the
// repair cost follows, and a fence at zero health is reported for knocking down.
class FenceHealthSubSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(FenceHealthSubSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("fenceReqirementsSubSystem", fenceReqirementsSubSystem);
    }

    // Taken through the bootstrap when the scene leaves it empty.
    Platform::Ref<FenceReqirementsSubSystem> fenceReqirementsSubSystem;

    static constexpr float TiltPerHealth = 0.05f; // degrees of plank lean per point of missing health

    void OnInit() override;

    void TakeDamage(FenceComponent& fence, const EnemyComponent& enemy);
    void CalculateRebuildCost(FenceComponent& fence);
    // One repair piece has landed.
    void AddRebuildResource(FenceComponent& fence);
    void RefreshHealthData(FenceComponent& fence);
    void DisplayDamage(FenceComponent& fence);

    // The health the record keeps: the fence's own plus what the repair pieces in the air will give
    // back, so a stop between launch and landing loses neither the wood nor its repair.
    static float SavedHealth(const FenceComponent& fence);

private:
    LevelFence& Record(const FenceComponent& fence) const;

    std::shared_ptr<DestroyFenceSignal> destroyFenceSignal;
};

} // namespace Ostrel
