#pragma once

#include "platform/core/Handle.h"
#include "platform/core/SceneModule.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

class Component;

// Names a running routine so it can be stopped; stays harmless after the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs the scene's delayed routines once per frame, after Update. A routine belongs to the
// component that started it and stops (is destroyed mid-wait) when that component is destroyed,
// disabled or its object deactivated.
class RoutineScheduler final : public SceneModule {
public:
    using SceneModule::SceneModule;
    ~RoutineScheduler() override;

    // Runs the routine at once up to its first wait, like a plain call would.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const { return routines.size(); }

    void OnStage(FrameStage stage) override;

private:
    struct Entry {
        std::uint64_t id;
        Handle owner;
        Routine routine;
        bool stopped = false;
    };
    bool Step(Entry& entry, bool firstRun);
    bool OwnerLive(const Entry& entry) const;

    std::vector<Entry> routines;
    std::vector<Entry> started; // started during the pass; join after it
    std::uint64_t nextId = 1;
    bool running = false;
};

// The usual way to start one: StartRoutine(*this, Blink()).
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(Component& owner, RoutineHandle handle);

} // namespace Ostrel::Platform
