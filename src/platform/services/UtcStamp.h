#pragma once

#include <string>

namespace Ostrel::Platform {

// The current time as "20261223T081500Z": sortable, and safe in a file name on every system.
std::string UtcStamp();

} // namespace Ostrel::Platform
