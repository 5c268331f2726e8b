#pragma once

#include "data/records/RecordArchive.h"
#include "data/records/RecordBytes.h"
#include "framework/IncrementalBase64.h"
#include "framework/UnreadableSaveError.h"
#include "platform/services/Base64.h"
#include "platform/services/Base64Error.h"
#include "platform/services/BinarySerializer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SerializationError.h"

#include <string>
#include <string_view>

namespace Ostrel {

// What one saver keeps between its saves of the same record: the record's bytes and their Base64
// text, so a save after a small change encodes only what changed.
class SaveBuffer {
public:
    template <class T>
    const std::string& Encode(const T& value)
    {
        if constexpr (RecordWithFields<T>) {
            RecordBytes::Write(value, bytes);
        } else {
            bytes = Platform::BinarySerializer::Serialize(value);
        }
        return text.Update(bytes);
    }

private:
    std::string bytes;
    IncrementalBase64 text;
};

// Any record as one text entry of the key-value store: the binary serialization, as Base64.
class SaveExtension {
public:
    template <class T>
    static void Save(Platform::KeyValueStore& store, const T& value, std::string_view key)
    {
        store.SetString(key, Encode(value));
    }

    // The same, for a saver that writes the same record over and over.
    template <class T>
    static void Save(Platform::KeyValueStore& store, const T& value, std::string_view key, SaveBuffer& buffer)
    {
        store.SetString(key, buffer.Encode(value));
    }

    // The stored value under `key`, or `defaultValue` unchanged when the store has none. A value
    // that does not read back throws UnreadableSaveError.
    template <class T>
    static T Load(Platform::KeyValueStore& store, std::string_view key, T defaultValue)
    {
        const auto text = store.GetString(key);
        if (!text) return defaultValue;
        T value{};
        Decode(*text, value);
        return value;
    }

    template <class T>
    static std::string Encode(const T& value)
    {
        if constexpr (RecordWithFields<T>) {
            return Platform::Base64::Encode(RecordBytes::Write(value));
        } else {
            return Platform::Base64::Encode(Platform::BinarySerializer::Serialize(value));
        }
    }

    // Reads a stored text into `value` (a fresh object: on failure it holds whatever was read so far).
    template <class T>
    static void Decode(std::string_view text, T& value)
    {
        std::string bytes;
        try {
            bytes = Platform::Base64::Decode(text);
        } catch (const Platform::Base64Error& error) {
            throw UnreadableSaveError(std::string("the stored text is not valid Base64 (") + error.what() + ")");
        }
        try {
            Platform::BinarySerializer::DeserializeInto(bytes, value);
        } catch (const Platform::SerializationError& error) {
            throw UnreadableSaveError(std::string("the stored record does not read back (") + error.what() + ")");
        }
    }
};

} // namespace Ostrel
