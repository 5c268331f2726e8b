#pragma once

#include <string_view>

namespace Ostrel::Platform {

// Implemented by components that take animation events. When a clip passes an event, the animator
// calls OnAnimationEvent(function) on every live component of its own object that implements
// this; a component answers true for the names it handles, e.g.
//
//     bool OnAnimationEvent(std::string_view name) override
//     {
//         if (name == "StartAttack") { StartAttack(); return true; }
//         if (name == "EndAttack") { EndAttack(); return true; }
//         return false;
//     }
//
// An event nobody answers is a content mistake (a typo in the clip); the animator warns once per
// name.
class AnimationEventReceiver {
public:
    virtual bool OnAnimationEvent(std::string_view function) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

} // namespace Ostrel::Platform
