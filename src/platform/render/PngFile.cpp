/*
 * Checks the image size against the buffer, then has stb_image_write encode it.
 */
#include "platform/render/PngFile.h"

#include <stb/stb_image_write.h>

namespace Ostrel::Platform {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // Widened before multiplying, so the product cannot overflow int; 2 x 2 needs 16 bytes, and
    // surplus bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace Ostrel::Platform
