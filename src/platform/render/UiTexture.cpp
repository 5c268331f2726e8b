/*
 * Stamps changed textures from one atomic process-wide counter, whose first value is 1.
 */
#include "platform/render/UiTexture.h"

#include <atomic>

namespace Ostrel::Platform {

std::uint64_t NextUiTextureVersion()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

void UiTexture::MarkChanged() { version = NextUiTextureVersion(); }

} // namespace Ostrel::Platform
