/*
 * Keeps raw pointers to the watched transforms and to those waiting to be taken, while each
 * transform stores its own watch, slot and queued flag, so lookups need no search.
 */
#include "platform/core/TransformWatch.h"

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace Ostrel::Platform {

TransformWatch::~TransformWatch()
{
    for (Transform* t : watched) {
        t->watch = nullptr;
        t->watchQueued = false;
    }
}

void TransformWatch::Add(Transform& transform)
{
    if (transform.watch == this) return;
    if (transform.watch) throw ArgumentError(transform.sceneObject().Path() + ": its transform is watched already");
    transform.watch = this;
    transform.watchIndex = watched.size();
    watched.push_back(&transform);
    transform.watchQueued = false;
    // A new transform is queued at once, so the first TakeMoved delivers it even if it never
    // moves.
    Moved(transform);
}

void TransformWatch::Remove(Transform& transform)
{
    if (transform.watch != this) return;
    if (transform.watchQueued) std::erase(moved, &transform);
    const std::size_t index = transform.watchIndex;
    // The last entry fills the hole, so nothing is shifted but the order changes: removing slot 1
    // of 4 moves slot 3 there and sets its watchIndex to 1. Removing the last entry just assigns
    // it to itself.
    watched[index] = watched.back();
    watched[index]->watchIndex = index;
    watched.pop_back();
    transform.watch = nullptr;
    transform.watchQueued = false;
}

bool TransformWatch::Watches(const Transform& transform) const { return transform.watch == this; }

void TransformWatch::Moved(Transform& transform)
{
    if (transform.watchQueued) return;
    transform.watchQueued = true;
    moved.push_back(&transform);
}

void TransformWatch::TakeMoved(std::vector<Transform*>& out)
{
    for (Transform* t : moved) {
        t->watchQueued = false;
        // A moved transform is marked dirty once until something reads it; made clean here, its
        // next move (or an ancestor's) reaches it and lists it again.
        t->UpdateWorld();
        out.push_back(t);
    }
    moved.clear();
}

} // namespace Ostrel::Platform
