#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel::Platform {

// Text that is not canonical standard Base64; the message names the offset of the fault.
class Base64Error : public std::runtime_error {
public:
    explicit Base64Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Ostrel::Platform
