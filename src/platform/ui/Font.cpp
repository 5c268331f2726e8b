/*
 * Rasterises glyphs on demand into one square RGBA atlas and caches their metrics by glyph and
 * pixel size. Load reads the file and prepares an empty atlas; GetGlyph then maps a codepoint to a
 * glyph, reserves space and writes its coverage. When the atlas is full, ResetAtlas drops every
 * cached glyph and raises the generation, so positions taken earlier no longer hold.
 */
#include "platform/ui/Font.h"

#include "platform/core/Errors.h"
#include "platform/ui/Utf8.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace Ostrel::Platform {

namespace {

// Must stay in ascending order, because BucketFor takes the first entry that is large enough.
constexpr std::array<int, 11> Buckets{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
constexpr int InitialAtlasSize = 1024;
constexpr int MaxAtlasSize = 4096;
constexpr int Padding = 1; // keeps bilinear sampling from bleeding into the neighbour
constexpr int WhiteBlock = 4;

// The bucket fills the low 16 bits and the glyph index sits above it: glyph 5 at bucket 32 gives 5
// * 65536 + 32 = 327712.
std::uint64_t GlyphKey(int glyphIndex, int bucket)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(glyphIndex)) << 16) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(bucket));
}

} // namespace

struct Font::Info {
    stbtt_fontinfo font{};
};

// The constructor and destructor follow Info because creating and deleting it needs the complete
// type.
Font::Font() : info(std::make_unique<Info>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path)
{
    // Opened at the end so that tellg gives the file size.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) throw EngineError("cannot read font file " + path);
    std::unique_ptr<Font> font(new Font());
    const std::streamoff size = file.tellg();
    if (size <= 0) throw EngineError("font file " + path + " is empty");
    font->data.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(font->data.data()), size)) throw EngineError("cannot read font file " + path);
    // In a font collection this picks the first font. stb_truetype keeps a pointer into data, so
    // the bytes must stay in place as long as the font is used.
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info->font, font->data.data(), offset))
        throw EngineError("font file " + path + " is not a TrueType font");
    stbtt_GetFontVMetrics(&font->info->font, &font->ascent, &font->descent, &font->lineGap);
    font->ResetAtlas(InitialAtlasSize);
    return font;
}

glm::vec2 Font::WhiteUv() const
{
    // The centre of the opaque block, away from its edges. It depends on the atlas size, so it
    // must be read again after the atlas grows.
    return glm::vec2(WhiteBlock * 0.5f) / glm::vec2(static_cast<float>(texture.width), static_cast<float>(texture.height));
}

// Rounds up, so 18 pixels uses bucket 20; anything above 128 gets 128.
int Font::BucketFor(float pixels)
{
    for (int bucket : Buckets)
        if (static_cast<float>(bucket) >= pixels) return bucket;
    return Buckets.back();
}

float Font::Scale(int bucket) const
{
    return stbtt_ScaleForMappingEmToPixels(&info->font, static_cast<float>(bucket));
}

float Font::Ascent(int bucket) const { return static_cast<float>(ascent) * Scale(bucket); }
float Font::Descent(int bucket) const { return static_cast<float>(descent) * Scale(bucket); }
float Font::LineGap(int bucket) const { return static_cast<float>(lineGap) * Scale(bucket); }

int Font::GlyphIndex(char32_t codepoint)
{
    auto found = glyphIndices.find(codepoint);
    if (found != glyphIndices.end()) return found->second;
    int index = stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint));
    // The fallback result is cached under the codepoint asked for, so a missing character is
    // searched for once. If the font has no replacement character either, the index stays 0, the
    // font's own missing glyph.
    if (index == 0 && codepoint != ReplacementCharacter)
        index = stbtt_FindGlyphIndex(&info->font, static_cast<int>(ReplacementCharacter));
    glyphIndices.emplace(codepoint, index);
    return index;
}

float Font::Kerning(char32_t left, char32_t right, int bucket)
{
    const int kern = stbtt_GetGlyphKernAdvance(&info->font, GlyphIndex(left), GlyphIndex(right));
    return static_cast<float>(kern) * Scale(bucket);
}

// The reference points into the cache, so a later call that resets the atlas leaves it dangling.
// Copy what is needed before asking for another glyph.
const Font::Glyph& Font::GetGlyph(char32_t codepoint, int bucket)
{
    const int index = GlyphIndex(codepoint);
    const std::uint64_t key = GlyphKey(index, bucket);
    if (auto found = glyphs.find(key); found != glyphs.end()) return found->second;

    const float scale = Scale(bucket);
    Glyph glyph;
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info->font, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info->font, index, scale, scale, &x0, &y0, &x1, &y1);
    glyph.bearing = {static_cast<float>(x0), static_cast<float>(y0)};
    const glm::ivec2 size(x1 - x0, y1 - y0);
    // Blank glyphs such as the space have an advance but take no atlas room.
    if (size.x > 0 && size.y > 0) {
        glm::ivec2 origin;
        if (!Allocate(size, origin)) {
            // Full: start over in a larger (or, at the cap, the same) atlas. The caller sees the
            // new generation and rebuilds what it laid out with the old glyphs.
            ResetAtlas(std::min(texture.width * 2, MaxAtlasSize));
            // Too large even for an empty atlas: the metrics are cached without a bitmap, so the
            // text keeps its spacing and the atlas is not reset again for this glyph.
            if (!Allocate(size, origin)) return glyphs.emplace(key, glyph).first->second;
        }
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(size.x * size.y));
        stbtt_MakeGlyphBitmap(&info->font, bitmap.data(), size.x, size.y, size.x, scale, scale, index);
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const std::size_t pixel =
                    (static_cast<std::size_t>(origin.y + y) * static_cast<std::size_t>(texture.width) +
                     static_cast<std::size_t>(origin.x + x)) * 4;
                // Only alpha is written; the colour stays white from ResetAtlas.
                texture.rgba[pixel + 3] = bitmap[static_cast<std::size_t>(y * size.x + x)];
            }
        }
        texture.MarkChanged();
        glyph.atlasOrigin = origin;
        glyph.size = size;
    }
    return glyphs.emplace(key, glyph).first->second;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph. In a fresh atlas a 10 x 12
// glyph goes to (5, 0), takes 11 x 13 with padding and moves the cursor to x = 16.
bool Font::Allocate(glm::ivec2 size, glm::ivec2& origin)
{
    const glm::ivec2 padded = size + glm::ivec2(Padding);
    if (padded.x > texture.width) return false;
    if (shelfCursor.x + padded.x > texture.width) {
        // The row is full, so the next shelf starts just below the tallest glyph of this one.
        shelfCursor = {0, shelfCursor.y + shelfHeight};
        shelfHeight = 0;
    }
    if (shelfCursor.y + padded.y > texture.height) return false;
    origin = shelfCursor;
    shelfCursor.x += padded.x;
    shelfHeight = std::max(shelfHeight, padded.y);
    return true;
}

void Font::ResetAtlas(int size)
{
    texture.width = size;
    texture.height = size;
    // White everywhere with zero coverage, so the texture times the vertex colour gives the text colour.
    const std::size_t pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    texture.rgba.resize(pixels * 4);
    const std::uint8_t blank[4] = {255, 255, 255, 0};
    std::memcpy(texture.rgba.data(), blank, 4);
    // Each pass copies the filled part after itself, 4 bytes, then 8, then 16; the min cuts the
    // last copy to what is left.
    for (std::size_t filled = 4; filled < texture.rgba.size(); filled *= 2)
        std::memcpy(texture.rgba.data() + filled, texture.rgba.data(), std::min(filled, texture.rgba.size() - filled));
    for (int y = 0; y < WhiteBlock; ++y)
        for (int x = 0; x < WhiteBlock; ++x)
            texture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 + 3] = 255;
    texture.MarkChanged();
    // Cached origins refer to the image just wiped, so they must go with it.
    glyphs.clear();
    // Starts right of the white block, with a shelf at least as tall as it, so no glyph on this or
    // a later shelf can overwrite it.
    shelfCursor = {WhiteBlock + Padding, 0};
    shelfHeight = WhiteBlock + Padding;
    ++generation;
}

} // namespace Ostrel::Platform
