#pragma once

#include "platform/render/UiTexture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ostrel::Platform {

// A TrueType font rasterised on demand into one RGBA atlas (white, coverage in alpha). Glyphs are
// cached per size bucket so small and large text both come out crisp without one bitmap per
// requested size.
class Font {
public:
    struct Glyph {
        glm::ivec2 atlasOrigin{0}; // top-left pixel in the atlas
        glm::ivec2 size{0};        // bitmap size in pixels; zero for blanks such as a space
        glm::vec2 bearing{0.0f};   // pen position on the baseline to the bitmap's top-left, y down
        float advance = 0.0f;
    };

    // Throws EngineError naming the path when the file cannot be read or holds no usable font.
    static std::unique_ptr<Font> Load(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The bucket whose glyphs draw text of `pixels` height best: the smallest at least as large.
    static int BucketFor(float pixels);

    // Metrics are in pixels at the bucket's size. A code point the font lacks draws as U+FFFD.
    const Glyph& GetGlyph(char32_t codepoint, int bucket);
    float Kerning(char32_t left, char32_t right, int bucket);
    float Ascent(int bucket) const;
    float Descent(int bucket) const; // negative: below the baseline
    float LineGap(int bucket) const;

    const UiTexture& atlas() const { return texture; }
    // A point of the atlas that is opaque white: plain-colour UI drawn with it shares the text's
    // texture, so a HUD of labels and panels goes out in one batch.
    glm::vec2 WhiteUv() const;
    // Grows whenever the atlas is wiped to make room; glyphs fetched before then are stale.
    std::uint64_t atlasGeneration() const { return generation; }

private:
    struct Info;
    Font();
    int GlyphIndex(char32_t codepoint);
    float Scale(int bucket) const;
    bool Allocate(glm::ivec2 size, glm::ivec2& origin);
    void ResetAtlas(int size);

    std::vector<unsigned char> data;
    std::unique_ptr<Info> info;
    UiTexture texture;
    std::uint64_t generation = 0;
    std::unordered_map<char32_t, int> glyphIndices;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    glm::ivec2 shelfCursor{0};
    int shelfHeight = 0;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

} // namespace Ostrel::Platform
