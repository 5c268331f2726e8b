#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/reflect/EnumInfo.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

enum class AnimatorParameterType { Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::string_view typeName = "AnimatorParameterType";
    static constexpr std::array<std::string_view, 2> names{"bool", "trigger"};
};

// A trigger is a bool that a transition consumes when it fires on it.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;

    template <class V>
    void Fields(V& v)
    {
        v("name", name);
        v("type", type);
        v("defaultValue", defaultValue);
    }

    bool operator==(const AnimatorParameter&) const = default;
};

// Holds when the parameter is true (`isTrue`) or false (`isTrue` off; bools only).
struct AnimatorCondition {
    std::string parameter;
    bool isTrue = true;

    template <class V>
    void Fields(V& v)
    {
        v("parameter", parameter);
        v("isTrue", isTrue);
    }

    bool operator==(const AnimatorCondition&) const = default;
};

// From state `from` ("*": from any other state) to `to` once every condition holds and, with an
// exit time, once the state has played `exitTime` of its clip (1 = one full pass). The two states
// cross-fade over `duration` seconds.
struct AnimatorTransition {
    static constexpr std::string_view AnyState = "*";

    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.1f;

    template <class V>
    void Fields(V& v)
    {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
    }

    bool operator==(const AnimatorTransition&) const = default;
};

// Plays one clip (by name; none: a state that poses nothing, leaving lower layers or the rest pose).
struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1.0f;

    template <class V>
    void Fields(V& v)
    {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
    }

    bool operator==(const AnimatorState&) const = default;
};

// One state machine. Layers pose in order; a later layer overrides, by its weight, what its
// current clip animates and leaves the rest to the layers below (an attack on the arms over a
// walk on the legs).
struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;
    std::string defaultState; // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    template <class V>
    void Fields(V& v)
    {
        v("name", name);
        v("weight", weight);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }

    // -1 when absent.
    int StateIndex(std::string_view name) const;

    bool operator==(const AnimatorLayer&) const = default;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    template <class V>
    void Fields(V& v)
    {
        v("parameters", parameters);
        v("clips", clips);
        v("layers", layers);
    }

    // -1 when absent.
    int ParameterIndex(std::string_view name) const;
    int ClipIndex(std::string_view name) const;
    // Empty when usable, else what is wrong, naming the field ("layers[0].transitions[2].to: ...").
    std::string Problem() const;

    bool operator==(const AnimatorController&) const = default;
};

} // namespace Ostrel::Platform
