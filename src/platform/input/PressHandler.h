#pragma once

namespace Ostrel::Platform {

class Component;
class SceneObject;

// Implemented by a component that reacts to presses on its 3D object (a world-space button). The
// input layer ray-casts a press that no UI widget took from the camera through the pointer; the
// first component implementing this on the hit collider's object, or above it, gets OnPress. The
// release of that pointer goes to the same component, wherever the pointer ends, even if the
// component was disabled in between (it is skipped only once destroyed).
class PressHandler {
public:
    virtual void OnPress() = 0;
    virtual void OnRelease() = 0;

protected:
    ~PressHandler() = default;
};

// The first live component implementing PressHandler on `object` or its parents; null if none.
Component* FindPressHandler(const SceneObject* object);

// Whether a press that lands on `hit` may go to `handler` (found from it): a player cannot see a
// button shrunk to nothing (a closed zone's offer at scale zero) or one whose renderers are all
// hidden, so such a button lets the press through to what lies behind or to the joystick. A
// handler with no renderer at all is an invisible hotspot by design and stays pickable.
bool IsPickable(const Component& handler, const SceneObject& hit);

} // namespace Ostrel::Platform
