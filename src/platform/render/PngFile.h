#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Ostrel::Platform {

// RGBA8 pixels, rows top to bottom, written as a PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace Ostrel::Platform
