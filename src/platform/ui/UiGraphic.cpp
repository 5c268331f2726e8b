/*
 * Multiplies two colours channel by channel, alpha included; white leaves the other unchanged.
 */
#include "platform/ui/UiGraphic.h"

namespace Ostrel::Platform {

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace Ostrel::Platform
