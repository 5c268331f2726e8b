#pragma once

#include "platform/core/Color.h"
#include "platform/tween/TweenApi.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Ostrel::Platform {

// Handle to one tween made by a TweenManager (Move, Scale, Rotate, Value, ...). Cheap to copy and
// safe to keep: once the tween has finished or been killed, the handle does nothing.
class Tween : public TweenApi<Tween> {
public:
    Tween() = default;

    // Sets a new end value and keeps the time played, so the tween still ends on schedule, now at
    // the new end. snapStartToCurrent makes the start the target's value of this moment, which
    // keeps the motion smooth when the end moves (a homing flight). Restart() rewinds too.
    // vec3: moves, scales, rotations (Euler degrees); float: value tweens, single-axis tweens,
    // uniform scales; Color: colour tweens; quat: rotations. A value of the wrong kind throws
    // ArgumentError.
    Tween ChangeEndValue(const glm::vec3& end, bool snapStartToCurrent = false) const;
    Tween ChangeEndValue(float end, bool snapStartToCurrent = false) const;
    Tween ChangeEndValue(const Color& end, bool snapStartToCurrent = false) const;
    Tween ChangeEndValue(const glm::quat& end, bool snapStartToCurrent = false) const;

private:
    Tween(Handle owner, std::uint32_t index, std::uint32_t generation) : TweenApi(owner, index, generation) {}
    friend class TweenManager;
    friend class Sequence;
};

extern template class TweenApi<Tween>;

} // namespace Ostrel::Platform
