#pragma once

#include "platform/services/SerializationError.h"

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace Ostrel::Platform {

// Reads what cereal's PortableBinaryOutputArchive writes, from a bounded buffer, without trusting
// it. Cereal's own input archive resizes containers to whatever count the bytes declare, so a
// damaged save could ask for terabytes; here every declared count is checked against the bytes
// left before any container sees it (each element of our records takes at least one byte), and
// every read is checked against the end. Faults throw SerializationError with the byte offset.
class SafeBinaryInputArchive
    : public cereal::InputArchive<SafeBinaryInputArchive, cereal::AllowEmptyClassElision> {
public:
    explicit SafeBinaryInputArchive(std::string_view bytes);

    SafeBinaryInputArchive(const SafeBinaryInputArchive&) = delete;
    SafeBinaryInputArchive& operator=(const SafeBinaryInputArchive&) = delete;

    template <std::size_t ElementSize>
    void LoadBinary(void* data, std::size_t size)
    {
        Take(data, size);
        if (convertEndianness) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            for (std::size_t i = 0; i + ElementSize <= size; i += ElementSize) {
                cereal::portable_binary_detail::swap_bytes<ElementSize>(bytes + i);
            }
        }
    }

    // A container is about to receive `count` elements.
    void CheckCount(std::uint64_t count) const;
    // Fails when bytes are left over: they mean the reader and the writer disagree on the layout.
    void RequireEnd() const;

    std::size_t Offset() const { return static_cast<std::size_t>(cursor - begin); }
    std::size_t Remaining() const { return static_cast<std::size_t>(end - cursor); }

private:
    void Take(void* data, std::size_t size);

    const unsigned char* begin;
    const unsigned char* cursor;
    const unsigned char* end;
    bool convertEndianness = false;
};

template <class T>
std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>
CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, T& value)
{
    static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559,
                  "portable binary needs IEEE 754 floats");
    archive.template LoadBinary<sizeof(T)>(&value, sizeof(T));
}

// A bool must not be loaded from an arbitrary byte: any value but 0 and 1 is undefined behaviour.
void CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, bool& value);

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, cereal::NameValuePair<T>& pair)
{
    archive(pair.value);
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, cereal::SizeTag<T>& tag)
{
    archive(tag.size);
    archive.CheckCount(static_cast<std::uint64_t>(tag.size));
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(SafeBinaryInputArchive& archive, cereal::BinaryData<T>& data)
{
    using Element = std::remove_pointer_t<T>;
    static_assert(!std::is_floating_point_v<Element> || std::numeric_limits<Element>::is_iec559,
                  "portable binary needs IEEE 754 floats");
    archive.template LoadBinary<sizeof(Element)>(data.data, static_cast<std::size_t>(data.size));
}

} // namespace Ostrel::Platform

CEREAL_REGISTER_ARCHIVE(Ostrel::Platform::SafeBinaryInputArchive)

// Minimal (enum) loading looks up the output archive that wrote the value.
namespace cereal::traits::detail {
template <>
struct get_output_from_input<Ostrel::Platform::SafeBinaryInputArchive> {
    using type = cereal::PortableBinaryOutputArchive;
};
} // namespace cereal::traits::detail
