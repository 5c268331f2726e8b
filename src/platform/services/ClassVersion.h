#pragma once

#include "platform/services/SerializationError.h"

#include <cereal/cereal.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Call at the top of a versioned type's serialize(archive, version): a record written by a newer
// build cannot be read field for field by this one, so it fails with a message instead of
// misreading. Saving always passes the current version, so this only ever fires on load.
//
//   template <class Archive> void serialize(Archive& archive, std::uint32_t version) {
//       CheckClassVersion<PlayerData>(version, "PlayerData");
//       ...
//   }
//   CEREAL_CLASS_VERSION(PlayerData, 2)
template <class T>
void CheckClassVersion(std::uint32_t version, std::string_view typeName)
{
    const std::uint32_t supported = cereal::detail::Version<T>::version;
    if (version > supported) {
        throw SerializationError(std::string(typeName) + " was saved with version " + std::to_string(version) +
                                 "; this build reads up to version " + std::to_string(supported));
    }
}

} // namespace Ostrel::Platform
