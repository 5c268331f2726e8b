#pragma once

#include "data/records/RecordArchive.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <stdexcept>
#include <type_traits>

namespace Ostrel {

// Writes a record in exactly the bytes cereal's portable binary archive (little-endian) writes for
// it, so BinarySerializer reads it back, but straight into a reusable buffer: the game saves the
// whole record after every change, and cereal's stream and per-object bookkeeping cost several times
// what the store's write itself costs.
class RecordBytes {
public:
    template <class Record>
    static void Write(const Record& record, std::string& out)
    {
        RecordBytes archive(out);
        const std::uint8_t littleEndian = 1; // cereal's byte-order mark
        archive.Put(littleEndian);
        archive.WriteNested(const_cast<Record&>(record)); // the writer only reads
        archive.Finish();
    }

    template <class Record>
    static std::string Write(const Record& record)
    {
        std::string out;
        Write(record, out);
        return out;
    }

    // The archive interface RecordWriter uses.
    template <class... T>
    void operator()(const T&... values)
    {
        (Put(values), ...);
    }

    // x, y, z as three little-endian floats, in one copy where the host's layout already is that.
    void PutVector(const glm::vec3& value)
    {
        if constexpr (std::endian::native == std::endian::little && sizeof(glm::vec3) == 12) {
            Raw(&value, 12);
        } else {
            Put(value.x);
            Put(value.y);
            Put(value.z);
        }
    }

    template <class Record>
    void WriteNested(Record& record)
    {
        if (FirstOf(&TypeTag<Record>)) {
            const std::uint32_t version = cereal::detail::Version<Record>::version;
            Put(version);
        }
        RecordWriter<RecordBytes> writer(*this);
        record.Fields(writer);
    }

private:
    template <class T>
    static constexpr char TypeTag = 0;

    explicit RecordBytes(std::string& out) : out(out)
    {
        // The last record's size is the best guess for this one.
        if (out.size() < 256) out.resize(256);
        out.resize(out.capacity());
        cursor = out.data();
        end = out.data() + out.size();
    }

    template <class T>
    [[gnu::always_inline]] void Put(const T& value)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            Put(static_cast<std::uint64_t>(value.size()));
            Raw(value.data(), value.size());
        } else if constexpr (requires { value.size; } && !std::is_arithmetic_v<T>) {
            Put(static_cast<std::uint64_t>(value.size)); // a cereal size tag
        } else {
            static_assert(std::is_arithmetic_v<T>);
            if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
                Raw(&value, sizeof(T));
            } else {
                unsigned char bytes[sizeof(T)];
                std::memcpy(bytes, &value, sizeof(T));
                for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
                Raw(bytes, sizeof(T));
            }
        }
    }

    // __restrict__: the bytes written never alias this archive, so its cursor can stay in a register.
    [[gnu::always_inline]] void Raw(const void* data, std::size_t size) __restrict__
    {
        if (static_cast<std::size_t>(end - cursor) < size) Grow(size);
        std::memcpy(cursor, data, size);
        cursor += size;
    }

    void Grow(std::size_t needed)
    {
        const std::size_t used = static_cast<std::size_t>(cursor - out.data());
        out.resize(std::max(out.size() * 2, used + needed));
        cursor = out.data() + used;
        end = out.data() + out.size();
    }

    void Finish() { out.resize(static_cast<std::size_t>(cursor - out.data())); }

    // True the first time a record type is met in this archive, like cereal's version bookkeeping.
    bool FirstOf(const void* tag)
    {
        if (tag == lastTag) return false; // the entries of a map: the same type over and over
        lastTag = tag;
        for (std::size_t i = 0; i < seenCount; ++i)
            if (seenTypes[i] == tag) return false;
        if (seenCount == seenTypes.size()) throw std::logic_error("a record graph of more than 32 record types");
        seenTypes[seenCount++] = tag;
        return true;
    }

    std::string& out;
    char* cursor = nullptr;
    char* end = nullptr;
    std::array<const void*, 32> seenTypes{};
    std::size_t seenCount = 0;
    const void* lastTag = nullptr;
};

} // namespace Ostrel
