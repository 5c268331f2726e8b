#pragma once

#include "platform/anim/AnimatorController.h"

#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform {

// What an animator reads of its controller every frame, worked out once and shared by every
// animator made from an equal controller (all the creatures of one template): the clips with
// their keys, the transforms the clips animate, which curve of which clip drives each, and the
// transitions with their states and parameters as indices rather than names. A crowd of
// creatures then walks one copy of that data instead of one copy each.
//
// Immutable once made; the controller must be usable (Problem() empty).
class AnimatorProgram {
public:
    struct Channel {
        std::string path; // below the animator's object; empty for the object itself
        AnimatedProperty property;
    };
    struct Condition {
        int parameter;
        bool isTrue;
        bool trigger; // consumed when its transition fires
    };
    struct Transition {
        int from; // AnyState for a transition from any other state
        int to;
        int firstCondition;
        int conditionCount;
        bool hasExitTime;
        float exitTime;
        float duration;
    };
    static constexpr int AnyState = -1;

    explicit AnimatorProgram(const AnimatorController& controller);

    // The shared program of an equal controller while one is in use, else a new one.
    static std::shared_ptr<const AnimatorProgram> For(const AnimatorController& controller);

    const AnimatorController controller;
    std::vector<Channel> channels;
    std::vector<int> defaultState; // per layer

    // -1 when the state plays no clip.
    int ClipOfState(int layer, int state) const
    {
        return clipOfState[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
    }
    // -1 when the clip does not animate the channel.
    int CurveOf(int clip, std::size_t channel) const
    {
        return curveOfChannel[static_cast<std::size_t>(clip) * channels.size() + channel];
    }
    // Per layer: the transitions from any state first, then the others, each in authored order.
    const std::vector<Transition>& Transitions(int layer) const { return transitions[static_cast<std::size_t>(layer)]; }
    const Condition& ConditionAt(int index) const { return conditions[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::vector<int>> clipOfState;
    std::vector<int> curveOfChannel; // clip-major
    std::vector<std::vector<Transition>> transitions;
    std::vector<Condition> conditions;
};

} // namespace Ostrel::Platform
