/*
 * Converts between bytes and Base64 text through tables built at compile time from one alphabet
 * string, so both directions agree. Encode turns three bytes into four characters and pads the
 * tail. Decode runs the groups before the last through a fast loop, then treats the last one
 * apart, because padding and leftover bits can be legal there alone. RejectGroup is the slow path
 * that turns a group known to be bad into a precise error.
 */
#include "platform/services/Base64.h"

#include "platform/services/Base64Error.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Ostrel::Platform {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits halves the lookups of the encoder's inner loop.
struct PairTable {
    // Indexed by a 12-bit value times two: 0x4D6 (1238) splits into 19 and 22, giving "TW".
    std::array<char, 4096 * 2> pairs{};
    constexpr PairTable()
    {
        for (int i = 0; i < 4096; ++i) {
            pairs[static_cast<std::size_t>(i) * 2] = alphabet[i >> 6];
            pairs[static_cast<std::size_t>(i) * 2 + 1] = alphabet[i & 63];
        }
    }
};
constexpr PairTable pairTable;

// One table per position in a group, each holding the six bits already shifted into place; a
// character outside the alphabet sets bit 24, so one test per group catches any bad character.
constexpr std::uint32_t invalid = 1u << 24;
struct DecodeTables {
    std::array<std::array<std::uint32_t, 256>, 4> shifted{};
    constexpr DecodeTables()
    {
        for (auto& table : shifted) {
            table.fill(invalid);
        }
        for (std::uint32_t value = 0; value < 64; ++value) {
            const auto c = static_cast<unsigned char>(alphabet[value]);
            shifted[0][c] = value << 18;
            shifted[1][c] = value << 12;
            shifted[2][c] = value << 6;
            shifted[3][c] = value;
        }
    }
};
constexpr DecodeTables decodeTables;

// Rescans a failed group for its first bad character. Table 0 is enough for the test, as the four
// tables mark the same characters invalid. `usable` leaves out accepted trailing padding.
[[noreturn]] void RejectGroup(std::string_view text, std::size_t groupStart, std::size_t usable)
{
    for (std::size_t i = groupStart; i < groupStart + usable; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (decodeTables.shifted[0][c] != invalid) {
            continue;
        }
        // Accepted padding is outside the scanned range, so "A===" fails here at offset 1.
        if (c == '=') {
            throw Base64Error("misplaced '=' padding at offset " + std::to_string(i));
        }
        static constexpr char hex[] = "0123456789abcdef";
        std::string shown = "0x";
        shown += hex[c >> 4];
        shown += hex[c & 15];
        if (c >= 0x20 && c < 0x7f) {
            shown += " '";
            shown += static_cast<char>(c);
            shown += "'";
        }
        throw Base64Error("invalid Base64 character " + shown + " at offset " + std::to_string(i));
    }
    throw Base64Error("invalid Base64 group at offset " + std::to_string(groupStart));
}

} // namespace

std::string Base64::Encode(std::string_view bytes)
{
    const std::size_t size = bytes.size();
    // Rounds up to whole groups: 4 bytes give 8 characters.
    std::string text((size + 2) / 3 * 4, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* out = text.data();
    const char* pairs = pairTable.pairs.data();

    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        std::memcpy(out, pairs + (group >> 12) * 2, 2);
        std::memcpy(out + 2, pairs + (group & 0xfff) * 2, 2);
        out += 4;
    }
    const std::size_t tail = size - i;
    // The missing low bits are zero, which Decode insists on: "M" becomes "TQ==" and "Ma" becomes
    // "TWE=".
    if (tail == 1) {
        const std::uint32_t group = std::uint32_t{in[i]} << 16;
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = '=';
        out[3] = '=';
    } else if (tail == 2) {
        const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8);
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = alphabet[(group >> 6) & 63];
        out[3] = '=';
    }
    return text;
}

std::string Base64::Decode(std::string_view text)
{
    const std::size_t length = text.size();
    if (length % 4 != 0) {
        throw Base64Error("Base64 text of length " + std::to_string(length) + " is not a multiple of 4");
    }
    if (length == 0) {
        return {};
    }
    // The length is at least 4 by now, so both reads are in range. An '=' further forward is not
    // counted and fails the table lookup instead.
    const std::size_t padding = text[length - 1] != '=' ? 0 : (text[length - 2] != '=' ? 1 : 2);
    std::string bytes(length / 4 * 3 - padding, '\0');

    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    const auto& d = decodeTables.shifted;
    const std::size_t lastGroup = length - 4;

    for (std::size_t i = 0; i < lastGroup; i += 4) {
        const std::uint32_t group = d[0][in[i]] | d[1][in[i + 1]] | d[2][in[i + 2]] | d[3][in[i + 3]];
        // Six-bit values fill bits 0 to 23, so the OR cannot set bit 24 unless a character was
        // bad.
        if (group & invalid) {
            RejectGroup(text, i, 4);
        }
        out[0] = static_cast<unsigned char>(group >> 16);
        out[1] = static_cast<unsigned char>(group >> 8);
        out[2] = static_cast<unsigned char>(group);
        out += 3;
    }

    const std::size_t usable = 4 - padding;
    std::uint32_t group = 0;
    // Padded places are skipped, leaving their bits zero.
    for (std::size_t k = 0; k < usable; ++k) {
        group |= d[k][in[lastGroup + k]];
    }
    if (group & invalid) {
        RejectGroup(text, lastGroup, usable);
    }
    // The bits below the last whole byte must be zero, or two texts would decode to one value.
    const std::uint32_t unusedBits = padding == 2 ? 0xffffu : (padding == 1 ? 0xffu : 0u);
    // "TR==" gives 0x4D1000, whose low 16 bits are not zero; without this test it would decode to
    // "M", just as "TQ==" does.
    if (group & unusedBits) {
        throw Base64Error("non-zero padding bits in the last group at offset " + std::to_string(lastGroup));
    }
    out[0] = static_cast<unsigned char>(group >> 16);
    // `bytes` was sized without the padded places, so writing them would run past its contents.
    if (padding < 2) {
        out[1] = static_cast<unsigned char>(group >> 8);
    }
    if (padding < 1) {
        out[2] = static_cast<unsigned char>(group);
    }
    return bytes;
}

} // namespace Ostrel::Platform
