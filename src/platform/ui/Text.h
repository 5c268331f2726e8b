#pragma once

#include "platform/reflect/EnumInfo.h"
#include "platform/ui/UiGraphic.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::string_view typeName = "TextAlignment";
    static constexpr std::array<std::string_view, 9> names{"upperLeft",  "upperCenter",  "upperRight",
                                                           "middleLeft", "middleCenter", "middleRight",
                                                           "lowerLeft",  "lowerCenter",  "lowerRight"};
};

class Font;

// A UTF-8 label in the UI font. `fontSize` is the em size in canvas units; lines break at '\n'
// and, with `wrap`, between words that would pass the rectangle's width. Text that does not fit
// overflows the rectangle rather than being cut. Labels take no presses unless raycastTarget is set.
class Text : public UiGraphic {
    OSTREL_TYPE(Text)
public:
    Text() { raycastTarget = false; }

    template <class V>
    void Fields(V& v)
    {
        GraphicFields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }

    std::string text;
    float fontSize = 32.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = false;
    float lineSpacing = 1.0f;
    // A rim drawn around the glyphs (eight offset copies under them), so a label reads over grass
    // and sand alike. Off while the colour is fully transparent or the width is 0.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 0.0f; // canvas units

    void SetText(std::string value) { text = std::move(value); }

    void Populate(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, Color tint) override;

    // Width and height of the laid-out text in canvas units, for fitting boxes to labels.
    static glm::vec2 Measure(Font& font, std::string_view text, float fontSize, float maxWidth = 0.0f);

private:
    struct Line {
        std::vector<char32_t> glyphs;
        float width = 0.0f;
    };
    static std::vector<Line> BreakLines(Font& font, std::string_view text, int bucket, float unitsPerPixel,
                                        float maxWidth);
};

} // namespace Ostrel::Platform
