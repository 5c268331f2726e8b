#pragma once

#include <string>
#include <string_view>

namespace Ostrel {

// Keeps the Base64 text of a byte string that is encoded again and again with small changes (the
// whole record, after every change). Base64 maps each 3-byte group to its own 4 characters, so only
// the groups that changed are encoded again; when the length changes, everything from the first
// difference on. The text is always exactly Base64::Encode of the last bytes given.
class IncrementalBase64 {
public:
    const std::string& Update(std::string_view bytes);
    const std::string& text() const { return encoded; }

private:
    // Encodes the bytes from byte `from` (a multiple of 3) up to `to` (a multiple of 3, or the end).
    void EncodeRange(std::size_t from, std::size_t to);

    std::string previous;
    std::string encoded;
};

} // namespace Ostrel
