/*
 * Keeps a copy of the last bytes next to their Base64 text and re-encodes just the stretches that
 * differ. Update copies the changed bytes into previous, and EncodeRange then rewrites the
 * matching characters in encoded. Input of the same length is compared block by block; a new
 * length re-encodes from the first differing group to the end.
 */
#include "framework/IncrementalBase64.h"

#include "platform/services/Base64.h"

#include <algorithm>
#include <cstring>

namespace Ostrel {

namespace {

// Must stay a multiple of 3, so that a block starts on a group boundary and owns its 128
// characters alone.
constexpr std::size_t BlockBytes = 96; // 32 groups, compared as one block

// Rounds up to whole groups, padding included: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and 0
// bytes give 0.
std::size_t EncodedLength(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

} // namespace

void IncrementalBase64::EncodeRange(std::size_t from, std::size_t to)
{
    // Reads previous and writes into encoded without resizing it, so both must be up to date
    // before the call.
    const std::string part = Platform::Base64::Encode(std::string_view(previous).substr(from, to - from));
    std::memcpy(encoded.data() + from / 3 * 4, part.data(), part.size());
}

const std::string& IncrementalBase64::Update(std::string_view bytes)
{
    if (bytes.size() != previous.size()) {
        // From the group of the first difference on, everything may have moved.
        const std::size_t common = std::min(bytes.size(), previous.size());
        const std::size_t differs =
            static_cast<std::size_t>(std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(common),
                                                   previous.begin())
                                         .first -
                                     bytes.begin());
        // Rounds down to the group's start: a first difference at byte 7 gives 6, whose text
        // begins at character 8.
        const std::size_t from = differs / 3 * 3;
        previous.assign(bytes);
        encoded.resize(EncodedLength(previous.size()));
        EncodeRange(from, previous.size());
        return encoded;
    }
    for (std::size_t block = 0; block < bytes.size(); block += BlockBytes) {
        const std::size_t length = std::min(BlockBytes, bytes.size() - block);
        if (std::memcmp(bytes.data() + block, previous.data() + block, length) == 0) continue;
        std::memcpy(previous.data() + block, bytes.data() + block, length);
        EncodeRange(block, block + length);
    }
    return encoded;
}

} // namespace Ostrel
