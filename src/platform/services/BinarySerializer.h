#pragma once

#include "platform/services/SafeBinaryInputArchive.h"
#include "platform/services/SerializationError.h"

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

#include <sstream>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Turns a record graph into bytes and back with cereal's portable binary format (always written
// little-endian, so a save moves between devices). Types declare a cereal serialize function and,
// where they may change, CEREAL_CLASS_VERSION plus CheckClassVersion. Include the cereal/types
// headers for the standard containers a type uses next to the type.
class BinarySerializer {
public:
    template <class T>
    static std::string Serialize(const T& value)
    {
        std::ostringstream stream(std::ios::out | std::ios::binary);
        {
            cereal::PortableBinaryOutputArchive archive(stream,
                                                        cereal::PortableBinaryOutputArchive::Options::LittleEndian());
            archive(value);
        }
        return std::move(stream).str();
    }

    // Throws SerializationError for truncated input, declared sizes beyond the input, a version
    // newer than this build (via CheckClassVersion) and trailing bytes: a record that does not
    // end where its layout says is not trusted.
    template <class T>
    static T Deserialize(std::string_view bytes)
    {
        T value{};
        DeserializeInto(bytes, value);
        return value;
    }

    template <class T>
    static void DeserializeInto(std::string_view bytes, T& value)
    {
        try {
            SafeBinaryInputArchive archive(bytes);
            archive(value);
            archive.RequireEnd();
        } catch (const SerializationError&) {
            throw;
        } catch (const cereal::Exception& error) {
            // Cereal's own checks (a bad variant index, an unknown shared pointer id, ...).
            throw SerializationError(std::string("record is malformed: ") + error.what());
        }
    }
};

} // namespace Ostrel::Platform
