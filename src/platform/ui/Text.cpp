/*
 * Breaks UTF-8 text into lines, measures them and emits a textured quad for each visible glyph,
 * with an optional outline beneath. Font metrics are in pixels of a size bucket, and multiplying
 * by `scale`, the font size over the bucket, turns them into canvas units. Measure and Populate
 * share BreakLines, but Measure picks the bucket from the font size and Populate from the size on
 * screen.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Font.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// Adds advances, plus kerning between neighbours, exactly as the pen moves in Populate, so centred
// and right-aligned lines land where they were measured.
float LineWidth(Font& font, const std::vector<char32_t>& glyphs, int bucket, float scale)
{
    float width = 0.0f;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) width += font.Kerning(glyphs[i - 1], glyphs[i], bucket) * scale;
        width += font.GetGlyph(glyphs[i], bucket).advance * scale;
    }
    return width;
}

// A no-break space is not included, so lines are not broken at one.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

} // namespace

std::vector<Text::Line> Text::BreakLines(Font& font, std::string_view text, int bucket, float scale, float maxWidth)
{
    // Starting with one line means empty text still measures one line high.
    std::vector<Line> lines(1);
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = NextCodepoint(text, i);
        // Dropping the carriage return makes CR LF count as a single break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().glyphs.push_back(c == U'\t' ? U' ' : c);
    }
    if (maxWidth > 0.0f) {
        // Greedy word wrap: break at the last space before the line overflows; a single word wider
        // than the box keeps its own line.
        std::vector<Line> wrapped;
        for (Line& line : lines) {
            std::vector<char32_t> rest = std::move(line.glyphs);
            while (true) {
                if (LineWidth(font, rest, bucket, scale) <= maxWidth) {
                    wrapped.push_back({std::move(rest), 0.0f});
                    break;
                }
                std::size_t breakAt = 0;
                // Starting at 1 leaves 0 free to mean that no break was found. With glyphs 10 wide
                // and maxWidth 55, "aa bb cc" fits up to the space at 5 (50 wide), so the line is
                // "aa bb" and "cc" remains.
                for (std::size_t k = 1; k < rest.size(); ++k) {
                    if (!IsSpace(rest[k])) continue;
                    std::vector<char32_t> head(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(k));
                    if (LineWidth(font, head, bucket, scale) > maxWidth) break;
                    breakAt = k;
                }
                if (breakAt == 0) {
                    wrapped.push_back({std::move(rest), 0.0f});
                    break;
                }
                wrapped.push_back({std::vector<char32_t>(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(breakAt)), 0.0f});
                // Spaces at the break are swallowed, so the next line does not start with a gap.
                // breakAt is at least 1 here, so `rest` shrinks on each pass and the loop ends.
                std::size_t next = breakAt;
                while (next < rest.size() && IsSpace(rest[next])) ++next;
                rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(next));
            }
        }
        lines = std::move(wrapped);
    }
    // Wrapped pieces carried a placeholder width of 0; the real widths are set here for both
    // paths.
    for (Line& line : lines) line.width = LineWidth(font, line.glyphs, bucket, scale);
    return lines;
}

glm::vec2 Text::Measure(Font& font, std::string_view text, float fontSize, float maxWidth)
{
    const int bucket = Font::BucketFor(fontSize);
    const float scale = fontSize / static_cast<float>(bucket);
    const auto lines = BreakLines(font, text, bucket, scale, maxWidth);
    float width = 0.0f;
    for (const Line& line : lines) width = std::max(width, line.width);
    // Descent is negative, so subtracting it adds height: ascent 24, descent -6 and gap 2 make 32
    // bucket pixels, or 16 units at scale 0.5.
    const float lineHeight = (font.Ascent(bucket) - font.Descent(bucket) + font.LineGap(bucket)) * scale;
    return {width, lineHeight * static_cast<float>(lines.size())};
}

void Text::Populate(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, Color tint)
{
    Font* font = builder.font();
    const Color drawColor = Multiply(color, tint);
    // Written as a negated comparison so that a NaN font size is rejected too.
    if (!font || text.empty() || !(fontSize > 0.0f) || drawColor.a <= 0.0f) return;

    const glm::vec2 centre = (rectMin + rectMax) * 0.5f;
    // Glyphs are chosen by their size in screen pixels: font size 20 at 2 pixels per unit asks for
    // 40. If the bucket were 48, scale would be 20 / 48, and an advance of 24 pixels would become
    // 10 units.
    const float onScreen = fontSize * builder.PixelsPerUnit(centre);
    if (!(onScreen >= 0.5f)) return; // too small to see (or a degenerate projection)
    const int bucket = Font::BucketFor(onScreen);
    const float scale = fontSize / static_cast<float>(bucket); // canvas units per glyph pixel

    const auto lines = BreakLines(*font, text, bucket, scale, wrap ? rectMax.x - rectMin.x : 0.0f);
    const float ascent = font->Ascent(bucket) * scale;
    const float lineHeight = (font->Ascent(bucket) - font->Descent(bucket) + font->LineGap(bucket)) * scale *
                             (lineSpacing > 0.0f ? lineSpacing : 1.0f);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());

    // The alignment values run in rows of three: top, middle, bottom, each left, centre, right.
    // Value 5 gives row 1, column 2, which is middle right.
    const int row = static_cast<int>(alignment) / 3;
    const int column = static_cast<int>(alignment) % 3;
    float top = rectMax.y;
    if (row == 1) top = centre.y + blockHeight * 0.5f;
    if (row == 2) top = rectMin.y + blockHeight;

    // Read after BreakLines, which has already requested these glyphs: rasterising them may change
    // the atlas, and the uvs below depend on its size.
    const UiTexture& atlas = font->atlas();
    const glm::vec2 atlasSize(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
    // Draws the whole block moved by `shift`, so the outline and the fill share one layout.
    auto emit = [&](glm::vec2 shift, const Color& colour) {
    float baseline = top - ascent + shift.y;
    for (const Line& line : lines) {
        float pen = rectMin.x + shift.x;
        if (column == 1) pen = centre.x - line.width * 0.5f + shift.x;
        if (column == 2) pen = rectMax.x - line.width + shift.x;
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            if (i > 0) pen += font->Kerning(line.glyphs[i - 1], line.glyphs[i], bucket) * scale;
            const Font::Glyph& glyph = font->GetGlyph(line.glyphs[i], bucket);
            // Blanks such as a space have no bitmap; they add no quad but still move the pen
            // below.
            if (glyph.size.x > 0 && glyph.size.y > 0) {
                const float left = pen + glyph.bearing.x * scale;
                // The bearing counts y downwards while canvas y points up, hence the minus: a
                // bearing of -20 at scale 0.5 puts the top 10 units above the baseline.
                const float upper = baseline - glyph.bearing.y * scale;
                const float right = left + static_cast<float>(glyph.size.x) * scale;
                const float lower = upper - static_cast<float>(glyph.size.y) * scale;
                const glm::vec2 uv0 = glm::vec2(glyph.atlasOrigin) / atlasSize;
                const glm::vec2 uv1 = glm::vec2(glyph.atlasOrigin + glyph.size) / atlasSize;
                // Corners run from lower left counter-clockwise; the lower ones take uv1.y because
                // atlas rows run downwards.
                const UiMeshBuilder::Point quad[4] = {{{left, lower}, {uv0.x, uv1.y}},
                                                      {{right, lower}, {uv1.x, uv1.y}},
                                                      {{right, upper}, {uv1.x, uv0.y}},
                                                      {{left, upper}, {uv0.x, uv0.y}}};
                builder.AddQuad(quad, colour, &atlas);
            }
            pen += glyph.advance * scale;
        }
        baseline -= lineHeight;
    }
    };
    const Color rim = Multiply(outlineColor, tint);
    if (rim.a > 0.0f && outlineWidth > 0.0f) {
        const float w = outlineWidth;
        // Scaling the diagonals by about 1 / sqrt(2) keeps all eight copies the same distance
        // away: a width of 2 gives offsets of 1.414.
        const float d = w * 0.7071f;
        for (glm::vec2 shift : {glm::vec2(w, 0), glm::vec2(-w, 0), glm::vec2(0, w), glm::vec2(0, -w), glm::vec2(d, d),
                                glm::vec2(-d, d), glm::vec2(d, -d), glm::vec2(-d, -d)})
            emit(shift, rim);
    }
    // Emitted last so that the fill lies over the outline copies.
    emit(glm::vec2(0.0f), drawColor);
}

} // namespace Ostrel::Platform
