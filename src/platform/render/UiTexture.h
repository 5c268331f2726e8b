#pragma once

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

// A CPU-side RGBA8 image the UI draws from (font atlas, sprite atlas). The renderer uploads it and
// keeps its GPU copy until `version` changes, so whoever edits `rgba` must give it a new version.
// Versions come from NextUiTextureVersion(), unique in the process: a texture created later at the
// address of a freed one never repeats a version a renderer may have cached.
struct UiTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, rows top to bottom
    std::uint64_t version = 0;

    void MarkChanged();
};

std::uint64_t NextUiTextureVersion();

} // namespace Ostrel::Platform
