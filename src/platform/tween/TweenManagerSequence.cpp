// Sequences: the items they hold, where each starts, and moving their children along with them.
#include "platform/tween/TweenManager.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Log.h"
#include "platform/tween/detail/TweenSlot.h"

#include <algorithm>
#include <string>

namespace Ostrel::Platform {

// Builds sequences as lists of timed items and plays them by moving child tweens to the matching
// local time. AddToSequence places each tween, callback or interval using two cursors, the start
// of the latest addition and the end so far, and the furthest end becomes the duration.
// SequenceGoto then walks the items for a given position, and RewindSequence uses it to return to
// 0. Items can be added only before the sequence starts, because the walk relies on a list that
// stays fixed.
Sequence TweenManager::CreateSequence()
{
    const std::uint32_t index = Allocate(TweenKind::Sequence, 0.0f);
    // SequenceGoto dereferences extras without a check, so even an empty sequence needs them.
    SlotAt(index).Extras();
    return Sequence(anchor->GetHandle(), index, SlotAt(index).generation);
}

void TweenManager::AddToSequence(std::uint32_t sequence, std::uint32_t generation, const Tween* child,
                                 std::function<void()> callback, Placement placement, float seconds)
{
    TweenSlot* seq = Find(sequence, generation);
    if (!seq) return;
    static constexpr const char* names[] = {"Append", "Join", "Insert", "AppendInterval", "AppendCallback",
                                            "InsertCallback"};
    const std::string operation = std::string("Sequence::") + names[static_cast<int>(placement)];
    // elapsed includes the delay, so a sequence still waiting out its delay is closed to additions
    // too.
    if (seq->started || seq->elapsed > 0.0f) {
        Log::Warning(operation + " on a " + Describe(sequence) + " that has already started: ignored");
        return;
    }
    TweenExtras& x = seq->Extras();
    switch (placement) {
    case Placement::Interval:
        CheckTweenSeconds(seconds, "interval");
        // A Join after an interval starts with the interval, not after it: with the end at 2, an
        // interval of 1 moves the end to 3, but a Join lands at 2.
        x.lastStart = x.sequenceEnd;
        x.sequenceEnd += seconds;
        break;
    case Placement::AppendCallback:
    case Placement::InsertCallback: {
        if (!callback) return;
        const float at = placement == Placement::AppendCallback ? x.sequenceEnd : seconds;
        CheckTweenSeconds(at, "callback time");
        SequenceItem item;
        item.at = at;
        item.callback = std::move(callback);
        x.items.push_back(std::move(item));
        x.lastStart = at;
        x.sequenceEnd = std::max(x.sequenceEnd, at);
        break;
    }
    case Placement::Append:
    case Placement::Join:
    case Placement::Insert: {
        if (!child || !Owns(*child)) {
            // A handle with generation 0 is skipped without a warning.
            if (child && child->generation)
                Log::Warning(operation + ": the tween belongs to another scene's tween manager: ignored");
            return;
        }
        TweenSlot* c = Find(child->index, child->generation);
        if (!c) return; // a finished or killed tween adds nothing
        // Walks from this sequence up to its root; meeting the child on the way means adding it
        // would close a loop of parents.
        for (std::uint32_t up = sequence;; up = SlotAt(up).parent) {
            if (up == child->index) {
                Log::Warning(operation + ": a sequence cannot hold itself or a sequence that holds it: ignored");
                return;
            }
            if (SlotAt(up).parent == NoParent) break;
        }
        if (c->parent != NoParent) {
            Log::Warning(operation + ": the " + Describe(child->index) + " is already in a sequence: ignored");
            return;
        }
        if (c->started || c->elapsed > 0.0f) {
            Log::Warning(operation + ": the " + Describe(child->index) + " has already started: ignored");
            return;
        }
        const float at = placement == Placement::Append ? x.sequenceEnd
                         : placement == Placement::Join ? x.lastStart
                                                        : seconds;
        CheckTweenSeconds(at, "insert time");
        if (c->loops < 0) c->loops = 1; // an endless child would never let the sequence end
        SequenceItem item;
        item.at = at;
        // A delay of 0.5 and three loops of 2 seconds span 6.5; inserted at 1, the child pushes
        // the end to at least 7.5.
        item.span = c->delay + c->duration * static_cast<float>(c->loops);
        item.index = child->index;
        item.generation = child->generation;
        x.items.push_back(std::move(item));
        c->parent = sequence;
        x.lastStart = at;
        x.sequenceEnd = std::max(x.sequenceEnd, at + x.items.back().span);
        break;
    }
    }
    seq->duration = x.sequenceEnd;
}

// Returns false once a callback has changed this slot's generation or epoch; the caller must then
// leave the sequence alone. Items are visited in the order they were added, not by time, and in
// reverse when moving back.
bool TweenManager::SequenceGoto(std::uint32_t index, float position)
{
    TweenSlot& slot = SlotAt(index);
    const std::uint32_t generation = slot.generation;
    const std::uint32_t epoch = slot.epoch;
    const auto same = [&slot, generation, epoch] { return slot.generation == generation && slot.epoch == epoch; };

    TweenExtras& x = *slot.extras;
    const bool forward = position >= x.position;
    x.position = position;
    // The items never change once the sequence has started, so this walk survives any callback.
    const std::size_t count = x.items.size();
    for (std::size_t k = 0; k < count; ++k) {
        SequenceItem& item = x.items[forward ? k : count - 1 - k];
        if (item.callback) {
            if (!forward) {
                // Moving back fires nothing but re-arms callbacks: one at 1.0 passed on the way
                // from 1.5 to 0.8 fires again on the next pass forward.
                if (item.at >= position) item.fired = false;
            } else if (!item.fired && position >= item.at) {
                // Set before the call, so a callback that moves this sequence does not fire itself
                // again.
                item.fired = true;
                GuardedCall("sequence callback", [this, index] { return Describe(index); }, item.callback);
                if (!same()) return false;
            }
            continue;
        }
        TweenSlot* child = Find(item.index, item.generation);
        if (!child) continue;
        if (!child->started && child->elapsed <= 0.0f && position < item.at) continue; // not reached yet
        // With a start of 2 and a span of 3, positions 1, 4 and 9 give 0, 2 and 3, so a long frame
        // still lands the child on its end.
        const float local = std::clamp(position - item.at, 0.0f, item.span);
        // A child resting at its end is not applied again, so it does not overwrite a later tween
        // on the same target. One that has not started must pass even at 0, or it would not begin.
        if (child->started && local == child->elapsed) continue;
        Goto(item.index, local);
        if (!same()) return false;
    }
    return true;
}

bool TweenManager::RewindSequence(std::uint32_t index)
{
    // If the position is already 0, the walk counts as forward and clears no fired flags, hence
    // the loop below.
    if (!SequenceGoto(index, 0.0f)) return false;
    // Callbacks fire again in the next play, those at time 0 included.
    for (SequenceItem& item : SlotAt(index).extras->items) item.fired = false;
    return true;
}

} // namespace Ostrel::Platform
