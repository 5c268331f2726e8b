#pragma once

#include <string>

namespace Ostrel {

// Numbers shown to the player: a float in its general text form with at most 7 significant
// digits. Whole values show without a decimal point ("12"), fractions without trailing zeros
// ("2.5"), and values whose decimal exponent is 7 or more, or -5 or less, in exponent form
// ("1.234568E+07", "1E-05"). The decimal separator is a point.
class CounterText {
public:
    static std::string Format(float value);
};

} // namespace Ostrel
