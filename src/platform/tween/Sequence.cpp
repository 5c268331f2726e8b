/*
 * Every builder call here is a thin request to TweenManager::AddToSequence, which receives the
 * sequence's index and generation, what to add and a Placement that says where. When the manager
 * is gone or the handle was default-built, the call does nothing and still returns the handle, so
 * a chain carries on.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

namespace Ostrel::Platform {

Sequence Sequence::Append(const Tween& tween) const
{
    if (TweenManager* m = Manager()) m->AddToSequence(index, generation, &tween, {}, TweenManager::Placement::Append, 0.0f);
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const
{
    if (TweenManager* m = Manager()) m->AddToSequence(index, generation, &tween, {}, TweenManager::Placement::Join, 0.0f);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& tween) const
{
    if (TweenManager* m = Manager())
        m->AddToSequence(index, generation, &tween, {}, TweenManager::Placement::Insert, atSeconds);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const
{
    // An interval has neither tween nor callback; the null tween and empty function leave the
    // placement and the seconds to describe it.
    if (TweenManager* m = Manager())
        m->AddToSequence(index, generation, nullptr, {}, TweenManager::Placement::Interval, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const
{
    if (TweenManager* m = Manager())
        m->AddToSequence(index, generation, nullptr, std::move(callback), TweenManager::Placement::AppendCallback, 0.0f);
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const
{
    if (TweenManager* m = Manager())
        m->AddToSequence(index, generation, nullptr, std::move(callback), TweenManager::Placement::InsertCallback,
                         atSeconds);
    return *this;
}

} // namespace Ostrel::Platform
