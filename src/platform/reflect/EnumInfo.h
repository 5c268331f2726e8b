#pragma once

#include <array>
#include <string_view>
#include <type_traits>

namespace Ostrel::Platform {

// Names of an enumeration's values, so data files can say "stone" instead of 1 and dumps read
// well. Specialise EnumNames<E> with `static constexpr std::array<std::string_view, N> names`
// (value i has names[i]); enums without names read and write as plain integers.
template <class E>
struct EnumNames {};

struct EnumInfo {
    std::string_view typeName;
    const std::string_view* names = nullptr;
    int count = 0; // 0: no names known; values are plain integers

    // -1 when the name is unknown.
    int ValueOf(std::string_view name) const
    {
        for (int i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return -1;
    }
    std::string_view NameOf(int value) const
    {
        return value >= 0 && value < count ? names[value] : std::string_view{};
    }
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <class E>
const EnumInfo& EnumInfoOf()
{
    if constexpr (NamedEnum<E>) {
        static const EnumInfo info{EnumNames<E>::typeName, EnumNames<E>::names.data(),
                                   static_cast<int>(EnumNames<E>::names.size())};
        return info;
    } else {
        static const EnumInfo info{"enum", nullptr, 0};
        return info;
    }
}

} // namespace Ostrel::Platform
