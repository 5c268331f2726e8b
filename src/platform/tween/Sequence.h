#pragma once

#include "platform/tween/Tween.h"

#include <functional>

namespace Ostrel::Platform {

// Handle to a timeline of tweens and callbacks, itself a tween (delay, loops, OnComplete, Kill).
// Build it completely before it starts (its first frame): additions to a running sequence are
// refused with a warning. Children are configured before they are added; a child's endless loops
// count as one play inside a sequence. Children play on the sequence's clock: pausing, restarting
// or changing the time mode of a child does nothing. The sequence's own ease is Linear unless set.
class Sequence : public TweenApi<Sequence> {
public:
    Sequence() = default;

    // After everything added so far.
    Sequence Append(const Tween& tween) const;
    // At the start of the item added last.
    Sequence Join(const Tween& tween) const;
    // At a given time of the sequence; does not move the end that Append uses unless it lies past it.
    Sequence Insert(float atSeconds, const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

    // A sequence can be appended to another sequence like any tween.
    operator Tween() const { return Tween(owner, index, generation); }

private:
    Sequence(Handle owner, std::uint32_t index, std::uint32_t generation) : TweenApi(owner, index, generation) {}
    friend class TweenManager;
};

extern template class TweenApi<Sequence>;

} // namespace Ostrel::Platform
