/*
 * Finds the two keys around a time and mixes their colours by the time's position between them.
 */
#include "data/config/ColorGradient.h"

namespace Ostrel {

Platform::Color ColorGradient::Evaluate(float time) const
{
    if (keys.empty()) return Platform::Color{};
    if (time <= keys.front().time) return keys.front().color;
    if (time >= keys.back().time) return keys.back().color;
    std::size_t next = 1;
    while (keys[next].time < time) ++next;
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.color;
    // Keys at 0.2 and 0.6 give a weight of 0.25 at time 0.3.
    return Platform::Color::Lerp(a.color, b.color, (time - a.time) / span);
}

} // namespace Ostrel
