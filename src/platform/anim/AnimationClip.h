#pragma once

#include "platform/reflect/EnumInfo.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

enum class AnimatedProperty { Position, Rotation, Scale };

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::string_view typeName = "AnimatedProperty";
    static constexpr std::array<std::string_view, 3> names{"position", "rotation", "scale"};
};

// A value at a clip time: a local position, local Euler angles in degrees (interpolated as angles,
// so a swing from 0 to 270 goes the long way as authored), or a local scale.
struct AnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};

    template <class V>
    void Fields(V& v)
    {
        v("time", time);
        v("value", value);
    }

    bool operator==(const AnimationKey&) const = default;
};

// Keys of one property of one transform, addressed by its path below the animator's object
// ("Body/ArmRight/Tool"; empty for the animator's own object). Linear between keys, held before
// the first and after the last.
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Rotation;
    std::vector<AnimationKey> keys;

    template <class V>
    void Fields(V& v)
    {
        v("path", path);
        v("property", property);
        v("keys", keys);
    }

    glm::vec3 Sample(float time) const;

    bool operator==(const AnimationCurve&) const = default;
};

// At `time` in its clip, the animator calls the method `function` of its object's components
// (see AnimationEventReceiver): once per pass of the clip, so once per loop of a looping clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;

    template <class V>
    void Fields(V& v)
    {
        v("time", time);
        v("function", function);
    }

    bool operator==(const AnimationEvent&) const = default;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    template <class V>
    void Fields(V& v)
    {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("curves", curves);
        v("events", events);
    }

    // Time within the clip after `elapsed` seconds of play: wrapped when looping, held at the end
    // otherwise.
    float LocalTime(double elapsed) const;
    // Empty when usable, else what is wrong, naming the field ("curves[1].keys[2].time: ...").
    std::string Problem() const;

    bool operator==(const AnimationClip&) const = default;
};

} // namespace Ostrel::Platform
