#pragma once

#include "framework/UnreadableSaveError.h"
#include "platform/services/Base64.h"
#include "platform/services/Base64Error.h"
#include "platform/services/BinarySerializer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SerializationError.h"

#include <string>
#include <string_view>

namespace Ostrel {

// Any record as one text entry of the key-value store: the binary serialization, as Base64.
class SaveExtension {
public:
    template <class T>
    static void Save(Platform::KeyValueStore& store, const T& value, std::string_view key)
    {
        store.SetString(key, Encode(value));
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
        return Platform::Base64::Encode(Platform::BinarySerializer::Serialize(value));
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
