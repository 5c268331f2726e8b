/*
 * Keeps suspended coroutines in a list and resumes the due ones once per frame, when the scene
 * reaches its Routines stage. Start runs a routine up to its first wait straight away and stores
 * it only if it is still waiting. From then on OnStage checks each entry's owner and wait, resumes
 * it through Step, and drops it once it has finished, failed or been stopped. Changes made during
 * that pass are marked or parked, and take effect when the pass ends.
 */
#include "platform/loop/RoutineScheduler.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"

#include <algorithm>

namespace Ostrel::Platform {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept
{
    // The wait is a point in game time, not a countdown: at time 10.0 a wait of 0.5 gives 10.5,
    // and the first pass at or after 10.5 resumes the routine. While time stands still in a pause,
    // so does the wait.
    h.promise().wakeTime = Time::Current().time + static_cast<double>(seconds);
}

RoutineScheduler::~RoutineScheduler() = default;

bool RoutineScheduler::OwnerLive(const Entry& entry) const
{
    auto* owner = dynamic_cast<Component*>(ObjectTable::Resolve(entry.owner));
    return owner && owner->isActiveAndEnabled();
}

// Returns true while the routine still has something to wait for; false tells the caller to drop
// the entry.
bool RoutineScheduler::Step(Entry& entry, bool firstRun)
{
    Routine::promise_type& promise = entry.routine.Promise();
    if (!firstRun) {
        // The flag is cleared before resuming, or a later WaitForSeconds would be taken for a
        // one-frame wait.
        if (promise.waitNextFrame) {
            promise.waitNextFrame = false;
        } else if (Time::Current().time < promise.wakeTime) {
            return true;
        }
    }
    auto* owner = dynamic_cast<Component*>(ObjectTable::Resolve(entry.owner));
    const bool ok = GuardedCall("routine", [owner] { return owner ? owner->Path() : std::string("<gone>"); },
                                [&entry] { entry.routine.Resume(); });
    return ok && !entry.routine.Done();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine)
{
    if (!routine.Valid()) throw ArgumentError("StartRoutine with an empty routine on " + owner.Path());
    // A routine of an object that is not live would be stopped before its first wait anyway.
    if (!owner.isActiveAndEnabled()) return {};
    Entry entry{nextId++, owner.GetHandle(), std::move(routine)};
    const RoutineHandle handle{entry.id};
    // A routine that ends in its first run is never stored, so its handle matches no entry and
    // IsRunning reports false.
    if (!Step(entry, true)) return handle;
    (running ? started : routines).push_back(std::move(entry));
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (auto* list : {&routines, &started})
        for (Entry& e : *list)
            if (e.id == handle.id) e.stopped = true;
    // Erasing destroys the coroutine. During a pass the mark alone is set, since the caller may be
    // the very routine being stopped and the loop still holds references into the list.
    if (!running) std::erase_if(routines, [](const Entry& e) { return e.stopped; });
}

void RoutineScheduler::StopAll(const Component& owner)
{
    for (auto* list : {&routines, &started})
        for (Entry& e : *list)
            if (e.owner == owner.GetHandle()) e.stopped = true;
    if (!running) std::erase_if(routines, [](const Entry& e) { return e.stopped; });
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    for (const auto* list : {&routines, &started})
        for (const Entry& e : *list)
            if (e.id == handle.id && !e.stopped) return true;
    return false;
}

void RoutineScheduler::OnStage(FrameStage stage)
{
    if (stage != FrameStage::Routines) return;
    // While this is set, Start appends to the second list, because growing the one being looped
    // over could move its entries.
    running = true;
    for (Entry& entry : routines) {
        if (entry.stopped) continue;
        if (!OwnerLive(entry)) {
            entry.stopped = true;
            continue;
        }
        if (!Step(entry, false)) entry.stopped = true;
    }
    running = false;
    std::erase_if(routines, [](const Entry& e) { return e.stopped; });
    // These have already run to their first wait, so they join now and are first resumed in the
    // next frame's pass.
    for (Entry& e : started)
        if (!e.stopped) routines.push_back(std::move(e));
    started.clear();
}

RoutineHandle StartRoutine(Component& owner, Routine routine)
{
    return owner.scene().Module<RoutineScheduler>().Start(owner, std::move(routine));
}

void StopRoutine(Component& owner, RoutineHandle handle)
{
    if (RoutineScheduler* scheduler = owner.scene().FindModule<RoutineScheduler>()) scheduler->Stop(handle);
}

} // namespace Ostrel::Platform
