#pragma once

namespace Ostrel::Platform {

// The points of a frame at which scene modules (physics, routines, tweens, rendering) do their
// work. A frame runs, in order: for each fixed step, FixedUpdate hooks then FixedStep; pending
// Starts; Update hooks; Routines; Tweens; LateUpdate hooks; Render; EndOfFrame.
enum class FrameStage {
    FixedStep, // the physics step and its trigger callbacks
    Routines,
    Tweens,
    Render,
    EndOfFrame,
};

} // namespace Ostrel::Platform
