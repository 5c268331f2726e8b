/*
 * Decodes one UTF-8 character per call, so a caller walks a string by passing the same index back
 * until it reaches the end. The index must be below text.size() on entry, since the lead byte is
 * read before any length check.
 */
#include "platform/ui/Utf8.h"

namespace Ostrel::Platform {

char32_t NextCodepoint(std::string_view text, std::size_t& index)
{
    // Through unsigned char because plain char may be signed, and a byte such as 0xC3 would then
    // be negative and pass the ASCII test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++index;
        return ReplacementCharacter;
    }
    if (index + static_cast<std::size_t>(length) > text.size()) {
        ++index;
        return ReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(index + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++index;
            return ReplacementCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, so they are refused as
    // overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++index;
        return ReplacementCharacter;
    }
    index += static_cast<std::size_t>(length);
    return value;
}

} // namespace Ostrel::Platform
