#pragma once

#include <cstddef>
#include <vector>

namespace Ostrel::Platform {

class Transform;

// The watched transforms whose world pose may have changed since they were last taken: their own
// move, an ancestor's, or a re-parenting. A mirror of many mostly still transforms (the physics
// world's colliders: trees and rocks among a few moving things) then visits only the moved ones
// instead of asking each one for its world version.
//
// A transform has at most one watch at a time. Watching costs nothing while it stands still; a
// move puts it in the list once, however often it moves before it is taken.
class TransformWatch {
public:
    TransformWatch() = default;
    ~TransformWatch();
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Watches `transform` from now on; it counts as moved until first taken. Throws ArgumentError
    // when another watch has it. Adding one already watched here does nothing.
    void Add(Transform& transform);
    // Stops watching it (and forgets a move not yet taken). Not watched here: nothing happens.
    void Remove(Transform& transform);
    bool Watches(const Transform& transform) const;
    std::size_t size() const { return watched.size(); }

    // Appends the watched transforms moved since the last call, each once, and starts counting
    // afresh. Taking them brings their world values up to date, as reading a pose does.
    void TakeMoved(std::vector<Transform*>& out);

private:
    friend class Transform;
    void Moved(Transform& transform);

    std::vector<Transform*> watched;
    std::vector<Transform*> moved;
};

} // namespace Ostrel::Platform
