#pragma once

#include "data/signals/RecalculateNavMeshSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshSurface.h"

#include <memory>

namespace Ostrel {

// Keeps the level's navigation mesh in step with its buildings: built once after the level has
// been restored, rebuilt whenever a fence or tower rises or falls.
class NavMeshSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(NavMeshSystem)

public:
    void OnInit() override;
    void OnDestroy() override;

    void RecalcualateNavMesh();

    int Builds() const { return builds; }

private:
    Platform::Ref<Platform::NavMeshSurface> surface;
    std::shared_ptr<RecalculateNavMeshSignal> recalculateSignal;
    int builds = 0;
};

} // namespace Ostrel
