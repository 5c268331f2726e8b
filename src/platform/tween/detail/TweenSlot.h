#pragma once

// Private to the tween engine: the record of one tween in the manager's pool. Game code uses the
// Tween and Sequence handles instead.

#include "platform/core/Color.h"
#include "platform/core/Errors.h"
#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/tween/TweenPath.h"

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform {

class Object;

// What KillTweensOf matches for a target: a transform counts as its scene object.
Handle TweenKeyOf(const Object& target);

enum class TweenKind : std::uint8_t {
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    PunchPosition,
    PunchScale,
    PunchRotation,
    Value,   // from..to handed to a setter
    FloatTo, // getter/setter pair, start read when the tween starts
    ColorTo,
    Path,
    Sequence,
};

enum class SlotState : std::uint8_t { Free, Active, Dead };

inline constexpr std::uint32_t NoParent = std::numeric_limits<std::uint32_t>::max();

// Shared so that a callback which replaces itself (OnComplete set from inside OnComplete) does not
// destroy the closure that is running.
using SharedCallback = std::shared_ptr<const std::function<void()>>;

struct SequenceItem {
    float at = 0.0f;   // sequence time at which the item begins (a child's own delay comes after)
    float span = 0.0f; // a child's delay plus its loops, fixed when it was added
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::function<void()> callback; // set for callback items, empty for children
    bool fired = false;
};

// What only some tweens need, allocated on demand so the common transform tweens stay small.
struct TweenExtras {
    SharedCallback onUpdate;
    SharedCallback onStepComplete;
    SharedCallback onComplete;
    std::function<void(float)> floatSetter;
    std::function<float()> floatGetter;
    std::function<void(Color)> colorSetter;
    std::function<Color()> colorGetter;
    std::unique_ptr<TweenPath> path;
    // Sequences: items in the order added, sorted by start time when the sequence starts.
    std::vector<SequenceItem> items;
    float sequenceEnd = 0.0f;
    float lastStart = 0.0f; // where Join places the next child
    float position = 0.0f;  // the last sequence time applied to the items
};

struct TweenSlot {
    std::uint32_t generation = 1;
    std::uint32_t epoch = 0; // grows on Restart, so a pass can tell that a callback rewound it
    SlotState state = SlotState::Free;
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    std::uint8_t axisMask = 7; // which of x, y, z a vector tween drives; the rest stay live
    bool uniform = false;      // a uniform scale: ChangeEndValue(float) sets every axis
    bool started = false;      // start values captured
    bool completed = false;
    bool completing = false;   // inside Kill(true): a callback asking again must not recurse
    bool paused = false;
    bool unscaled = false;
    bool separateKey = false; // the kill key is not the driven transform's own object
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f; // delay included
    int loops = 1;        // -1: endless
    int completedLoops = 0;
    std::uint32_t parent = NoParent; // owning sequence
    Handle key;    // what KillTweensOf matches; also checked for liveness
    Handle driven; // the transform a built-in kind writes
    std::uint64_t id = 0;
    // Start and end values: vectors in xyz, quaternions as (x, y, z, w), colours as rgba.
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    // Punches: amplitude in xyz, vibrato in w. Rotation punches keep the start Euler angles in
    // punchEuler. Value tweens keep the last value handed out in last.x.
    glm::vec4 punch{0.0f};
    glm::vec3 punchEuler{0.0f};
    float elasticity = 1.0f;
    glm::vec4 last{0.0f};
    std::unique_ptr<TweenExtras> extras;

    TweenExtras& Extras()
    {
        if (!extras) extras = std::make_unique<TweenExtras>();
        return *extras;
    }
};

// Durations, delays and sequence times: a finite number of seconds, 0 or more.
inline void CheckTweenSeconds(float seconds, const char* what)
{
    if (!(seconds >= 0.0f) || std::isinf(seconds))
        throw ArgumentError(std::string("tween ") + what + " must be a finite number of seconds >= 0, got " +
                            std::to_string(seconds));
}

} // namespace Ostrel::Platform
