/*
 * Builds the navigation mesh at start-up and again on each recalculate signal, counting both kinds
 * in builds.
 */
#include "night/NavMeshSystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Errors.h"

namespace Ostrel {

void NavMeshSystem::OnInit()
{
    surface = GetComponent<Platform::NavMeshSurface>();
    if (!surface) throw Platform::MissingComponentError(Path() + ": its object has no NavMeshSurface to build");
    recalculateSignal = SignalRegistry::Get<RecalculateNavMeshSignal>();
    recalculateSignal->Subscribe<&NavMeshSystem::RecalcualateNavMesh>(*this, 0);
    surface->Build();
    ++builds;
}

void NavMeshSystem::OnDestroy()
{
    if (recalculateSignal) recalculateSignal->Unsubscribe<&NavMeshSystem::RecalcualateNavMesh>(*this);
}

void NavMeshSystem::RecalcualateNavMesh()
{
    // A missing surface is an error at start-up, but here the request is just dropped and not
    // counted.
    if (!surface) return;
    surface->Rebuild();
    ++builds;
}

} // namespace Ostrel
