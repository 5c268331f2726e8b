/*
 * Walks a cursor over bytes it does not own, so the buffer must outlive the archive. The
 * constructor consumes the byte-order mark and settles whether later values are swapped; from then
 * on loads go through Take, which alone moves the cursor. RequireEnd makes sense only after the
 * last load.
 */
#include "platform/services/SafeBinaryInputArchive.h"

#include <cstring>
#include <string>

namespace Ostrel::Platform {

SafeBinaryInputArchive::SafeBinaryInputArchive(std::string_view bytes)
    : cereal::InputArchive<SafeBinaryInputArchive, cereal::AllowEmptyClassElision>(this),
      begin(reinterpret_cast<const unsigned char*>(bytes.data())),
      cursor(begin),
      end(begin + bytes.size())
{
    // The writer starts with one byte: 1 when it wrote little-endian, 0 for big-endian.
    std::uint8_t writtenLittleEndian = 0;
    Take(&writtenLittleEndian, 1);
    if (writtenLittleEndian > 1) {
        throw SerializationError("not a portable binary record: bad byte-order mark " +
                                 std::to_string(writtenLittleEndian) + " at offset 0");
    }
    // Swap only when writer and host differ: mark 1 on a big-endian host gives true != false, so
    // values are reversed.
    convertEndianness = (writtenLittleEndian == 1) != cereal::portable_binary_detail::is_little_endian();
}

void SafeBinaryInputArchive::Take(void* data, std::size_t size)
{
    // Comparing sizes, not cursor + size, keeps a huge size from overflowing the pointer.
    if (size > Remaining()) {
        throw SerializationError("record truncated: needed " + std::to_string(size) + " bytes at offset " +
                                 std::to_string(Offset()) + ", " + std::to_string(Remaining()) + " left");
    }
    // An empty read may come with a null pointer, which memcpy must not get.
    if (size != 0) {
        std::memcpy(data, cursor, size);
        cursor += size;
    }
}

void SafeBinaryInputArchive::CheckCount(std::uint64_t count) const
{
    // Counts elements, not bytes: with 10 bytes left, 10 four-byte integers pass here and fail
    // later in Take.
    if (count > Remaining()) {
        throw SerializationError("record declares " + std::to_string(count) + " elements at offset " +
                                 std::to_string(Offset()) + " but only " + std::to_string(Remaining()) +
                                 " bytes are left");
    }
}

void SafeBinaryInputArchive::RequireEnd() const
{
    if (Remaining() != 0) {
        throw SerializationError("record ends at offset " + std::to_string(Offset()) + " but " +
                                 std::to_string(Remaining()) + " more bytes follow");
    }
}

void CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, bool& value)
{
    std::uint8_t byte = 0;
    archive.LoadBinary<1>(&byte, 1);
    if (byte > 1) {
        // The cursor is already past the bad byte, hence the minus one.
        throw SerializationError("bad boolean " + std::to_string(byte) + " at offset " +
                                 std::to_string(archive.Offset() - 1));
    }
    value = byte == 1;
}

} // namespace Ostrel::Platform
