/*
 * Implements the settings and controls of both handle types on top of the manager's slot pool. A
 * call resolves the owner handle to a manager, then index and generation to a live slot, and does
 * nothing or answers with a default when either step fails. Restart and Kill go on to the manager,
 * because they move or retire the tween; the other setters write slot fields directly, so they
 * take effect the next time the manager reads them.
 */
#include "platform/tween/TweenApi.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenSlot.h"

#include <string>

namespace Ostrel::Platform {

namespace {

// A child's place in its sequence was fixed when it was added.
bool RefuseTimingChange(const TweenSlot& slot, const char* what)
{
    if (slot.parent == NoParent) return false;
    Log::Warning(std::string(what) + " on a tween that is already in a sequence: ignored");
    return true;
}

} // namespace

template <class Self>
TweenManager* TweenApi<Self>::Manager() const
{
    // Generation 0 marks a default-built handle, so it is turned away before the owner is looked
    // up.
    return generation ? TweenManager::FromHandle(owner) : nullptr;
}

template <class Self>
TweenSlot* TweenApi<Self>::Slot() const
{
    TweenManager* manager = Manager();
    return manager ? manager->Find(index, generation) : nullptr;
}

template <class Self>
Self TweenApi<Self>::SetEase(Ease ease) const
{
    if (TweenSlot* s = Slot()) s->ease = ease;
    return Me();
}

template <class Self>
Self TweenApi<Self>::SetDelay(float seconds) const
{
    // The negated comparison also catches NaN, which a plain seconds < 0 would let through. The
    // argument is checked before the slot, so a bad value throws even on a stale handle.
    if (!(seconds >= 0.0f)) throw ArgumentError("tween delay must be >= 0, got " + std::to_string(seconds));
    if (TweenSlot* s = Slot(); s && !RefuseTimingChange(*s, "SetDelay")) s->delay = seconds;
    return Me();
}

template <class Self>
Self TweenApi<Self>::SetLoops(int count, LoopType type) const
{
    if (count == 0 || count < -1)
        throw ArgumentError("tween loops must be -1 (endless) or at least 1, got " + std::to_string(count));
    if (TweenSlot* s = Slot(); s && !RefuseTimingChange(*s, "SetLoops")) {
        s->loops = count;
        s->loopType = type;
    }
    return Me();
}

template <class Self>
Self TweenApi<Self>::SetUnscaledTime(bool unscaled) const
{
    if (TweenSlot* s = Slot()) s->unscaled = unscaled;
    return Me();
}

template <class Self>
Self TweenApi<Self>::SetTarget(const Object& target) const
{
    if (TweenSlot* s = Slot()) {
        // separateKey tells TargetsLive that this key is not the driven transform's own scene
        // object and has to be resolved by itself. Without it a transform tween would play on
        // after the target set here was destroyed.
        s->key = TweenKeyOf(target);
        s->separateKey = true;
    }
    return Me();
}

template <class Self>
Self TweenApi<Self>::SetId(std::uint64_t id) const
{
    if (TweenSlot* s = Slot()) s->id = id;
    return Me();
}

namespace {

SharedCallback Share(std::function<void()> callback)
{
    // An empty function becomes a null pointer, so passing one clears the hook. Sharing the
    // closure lets Fire hold a copy while it runs.
    if (!callback) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(callback));
}

} // namespace

template <class Self>
Self TweenApi<Self>::OnUpdate(std::function<void()> callback) const
{
    if (TweenSlot* s = Slot()) s->Extras().onUpdate = Share(std::move(callback));
    return Me();
}

template <class Self>
Self TweenApi<Self>::OnStepComplete(std::function<void()> callback) const
{
    if (TweenSlot* s = Slot()) s->Extras().onStepComplete = Share(std::move(callback));
    return Me();
}

template <class Self>
Self TweenApi<Self>::OnComplete(std::function<void()> callback) const
{
    if (TweenSlot* s = Slot()) s->Extras().onComplete = Share(std::move(callback));
    return Me();
}

template <class Self>
Self TweenApi<Self>::Pause() const
{
    if (TweenSlot* s = Slot()) s->paused = true;
    return Me();
}

template <class Self>
Self TweenApi<Self>::Play() const
{
    if (TweenSlot* s = Slot()) s->paused = false;
    return Me();
}

template <class Self>
Self TweenApi<Self>::Restart(bool includeDelay) const
{
    if (Slot()) Manager()->Restart(index, includeDelay);
    return Me();
}

template <class Self>
void TweenApi<Self>::Kill(bool complete) const
{
    if (Slot()) Manager()->Kill(index, complete);
}

template <class Self>
bool TweenApi<Self>::IsActive() const
{
    return Slot() != nullptr;
}

template <class Self>
bool TweenApi<Self>::IsPlaying() const
{
    const TweenSlot* s = Slot();
    return s && !s->paused;
}

template <class Self>
float TweenApi<Self>::Elapsed() const
{
    const TweenSlot* s = Slot();
    return s ? s->elapsed : 0.0f;
}

template <class Self>
float TweenApi<Self>::Duration() const
{
    const TweenSlot* s = Slot();
    return s ? s->duration : 0.0f;
}

// The headers declare these instantiations extern, so another handle type needs its own line here
// to link.
template class TweenApi<Tween>;
template class TweenApi<Sequence>;

} // namespace Ostrel::Platform
