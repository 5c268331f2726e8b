/*
 * Evaluates clips for playback: elapsed time is mapped to a time within the clip, and curves are
 * sampled at it. The validation guarantees what sampling relies on, namely a positive finite
 * length and keys in time order.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

glm::vec3 AnimationCurve::Sample(float time) const
{
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than `time`; the two returns above ensure a key lies on
    // either side. With keys at 0, 1, 1 and 2, time 1 starts from the second key at 1, so equal
    // times make a jump.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *after;
    const AnimationKey& a = *(after - 1);
    const float span = b.time - a.time;
    return span > 0.0f ? glm::mix(a.value, b.value, (time - a.time) / span) : b.value;
}

float AnimationClip::LocalTime(double elapsed) const
{
    if (elapsed <= 0.0 || length <= 0.0f) return 0.0f;
    if (!loop) return static_cast<float>(std::min(elapsed, static_cast<double>(length)));
    // With a length of 2, elapsed 5 gives 1 and elapsed 2 gives 0: the end of a pass is the start
    // of the next.
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
}

std::string AnimationClip::Problem() const
{
    // The negated comparison also rejects NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) return "length: must be more than 0 seconds";
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const std::string where = "curves[" + std::to_string(c) + "]";
        if (curves[c].keys.empty()) return where + ".keys: a curve needs at least one key";
        for (std::size_t k = 0; k < curves[c].keys.size(); ++k) {
            const AnimationKey& key = curves[c].keys[k];
            const std::string at = where + ".keys[" + std::to_string(k) + "]";
            if (!(key.time >= 0.0f && key.time <= length)) return at + ".time: must lie within the clip (0.." + std::to_string(length) + ")";
            if (k > 0 && key.time < curves[c].keys[k - 1].time) return at + ".time: keys must be in time order";
            if (!std::isfinite(key.value.x) || !std::isfinite(key.value.y) || !std::isfinite(key.value.z))
                return at + ".value: must be finite";
        }
    }
    for (std::size_t e = 0; e < events.size(); ++e) {
        const std::string at = "events[" + std::to_string(e) + "]";
        if (!(events[e].time >= 0.0f && events[e].time <= length)) return at + ".time: must lie within the clip";
        if (events[e].function.empty()) return at + ".function: names the method to call";
    }
    return {};
}

} // namespace Ostrel::Platform
