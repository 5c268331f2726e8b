#pragma once

#include <cstddef>
#include <string_view>

namespace Ostrel::Platform {

// Reads the code point starting at text[index] and advances index past it. Malformed input (a
// stray continuation byte, a truncated or overlong sequence, a surrogate) yields U+FFFD and skips
// one byte, so any byte string can be drawn.
char32_t NextCodepoint(std::string_view text, std::size_t& index);

constexpr char32_t ReplacementCharacter = 0xFFFD;

} // namespace Ostrel::Platform
