#pragma once

#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

#include <cstdint>
#include <functional>

namespace Ostrel::Platform {

class Object;
class TweenManager;
struct TweenSlot;

// The settings and controls shared by Tween and Sequence handles. A handle names its tween by pool
// slot and generation and finds its manager through a generation-checked handle too, so a handle
// that outlived its tween (or its scene) is harmless: every setter does nothing, every query
// answers "not active". Setters return the handle by value so calls chain:
//     tweens.Scale(t, 1.2f, 0.2f).SetEase(Ease::OutBack).OnComplete([] { ... });
template <class Self>
class TweenApi {
public:
    Self SetEase(Ease ease) const;
    // Seconds before the tween starts; its start value is read when the delay is over.
    Self SetDelay(float seconds) const;
    // count: total plays, -1 for endless. Must be set before the tween is added to a sequence.
    Self SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Runs on real time, unaffected by the time scale and by pausing the game.
    Self SetUnscaledTime(bool unscaled = true) const;
    // What KillTweensOf matches. Transform tweens target their transform (a scene object and its
    // transform count as one target). A tween is killed silently once its target is destroyed.
    Self SetTarget(const Object& target) const;
    // A free key for KillTweensWithId, for tweens of things that are not objects (fog, the camera).
    Self SetId(std::uint64_t id) const;
    // Called after every value change.
    Self OnUpdate(std::function<void()> callback) const;
    // Called at the end of every loop, the last one included.
    Self OnStepComplete(std::function<void()> callback) const;
    // Called once when the tween reaches its end, or is killed with complete = true.
    Self OnComplete(std::function<void()> callback) const;

    Self Pause() const;
    Self Play() const;
    // Back to the start value and the beginning of the delay (or its end), playing.
    Self Restart(bool includeDelay = true) const;
    // complete = true jumps to the end value and fires OnComplete first.
    void Kill(bool complete = false) const;

    bool IsActive() const;
    bool IsPlaying() const; // active and not paused
    float Elapsed() const;  // seconds played, delay included (an endless tween's clock wraps)
    float Duration() const; // one loop, delay excluded

    bool operator==(const TweenApi&) const = default;

protected:
    TweenApi() = default;
    TweenApi(Handle owner, std::uint32_t index, std::uint32_t generation)
        : owner(owner), index(index), generation(generation)
    {}

    TweenManager* Manager() const;
    TweenSlot* Slot() const;
    Self Me() const { return static_cast<const Self&>(*this); }

    Handle owner;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    friend class TweenManager;
};

} // namespace Ostrel::Platform
