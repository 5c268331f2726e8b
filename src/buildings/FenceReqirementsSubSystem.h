#pragma once

#include "data/enums/EResources.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Ostrel {

class FenceComponent;
class FenceHealthSubSystem;

// The label above each fence site (pieces still missing, or the repair cost) and, at start, the
// pieces already sent to unfinished fences laid back on their planks.
class FenceReqirementsSubSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(FenceReqirementsSubSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("fencePart", fencePart);
    }

    Platform::Ref<Platform::SceneObject> fencePart; // a piece lying on a plank

    void OnInit() override;

    void InitFenceRequirements(FenceComponent& fence);
    void RefreshText(FenceComponent& fence);
    void RefreshText(FenceComponent& fence, EResources resType);
    void RebuildCost(FenceComponent& fence);

private:
    Platform::Ref<FenceHealthSubSystem> fenceHealthSubSystem;
};

} // namespace Ostrel
