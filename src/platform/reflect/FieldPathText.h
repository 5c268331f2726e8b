#pragma once

#include <string>
#include <string_view>

namespace Ostrel::Platform {

// "[3]": how an element of a list or map shows in a field path such as "costs[3]".
inline std::string Bracketed(std::string_view inner)
{
    std::string text;
    text.reserve(inner.size() + 2);
    text += '[';
    text += inner;
    text += ']';
    return text;
}

} // namespace Ostrel::Platform
