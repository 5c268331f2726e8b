#pragma once

namespace Ostrel::Platform {

// The points of a frame at which scene modules (physics, routines, navigation, tweens, rendering)
// do their work. A frame runs, in order: for each fixed step, FixedUpdate hooks then FixedStep;
// pending Starts; Update hooks; Routines; NavAgents; Tweens; LateUpdate hooks; Render; EndOfFrame.
// Each module works at its own stage, so the order of their work never depends on which of them
// a scene happened to create first.
enum class FrameStage {
    FixedStep, // the physics step and its trigger callbacks
    Routines,  // delayed routines that are due
    NavAgents, // the crowd step: agents move after the routines that steer them
    Tweens,
    Render,
    EndOfFrame,
};

} // namespace Ostrel::Platform
