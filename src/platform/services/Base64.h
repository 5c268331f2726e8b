#pragma once

#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(std::string_view bytes);

    // Accepts only the canonical form our encoder writes. Throws Base64Error, naming the offset,
    // for a length that is not a multiple of 4, a character outside the alphabet (whitespace
    // included), "=" anywhere but the last one or two places, and non-zero bits in the padded
    // tail (so every byte string has exactly one accepted text).
    static std::string Decode(std::string_view text);
};

} // namespace Ostrel::Platform
