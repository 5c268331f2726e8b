#pragma once

#include "platform/core/Ref.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiGraphic.h"

#include <array>
#include <string_view>

namespace Ostrel::Platform {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial };
enum class ImageFillOrigin { Left, Right, Bottom, Top };

template <>
struct EnumNames<ImageFillMethod> {
    static constexpr std::string_view typeName = "ImageFillMethod";
    static constexpr std::array<std::string_view, 4> names{"none", "horizontal", "vertical", "radial"};
};

template <>
struct EnumNames<ImageFillOrigin> {
    static constexpr std::string_view typeName = "ImageFillOrigin";
    static constexpr std::array<std::string_view, 4> names{"left", "right", "bottom", "top"};
};

// A sprite (or, without one, a plain colour) stretched over its rectangle. With a fill method only
// the `fillAmount` fraction is drawn: a bar growing from `fillOrigin` (horizontal: left or right;
// vertical: bottom or top) or a pie growing clockwise (unless fillClockwise is off) around the
// centre from the side `fillOrigin` names, its edge turning at an even angular rate like a clock hand.
// fillAmount is clamped to 0..1 when drawn, so a health fraction below zero shows an empty bar.
class Image : public UiGraphic {
    OSTREL_TYPE(Image)
public:
    template <class V>
    void Fields(V& v)
    {
        GraphicFields(v);
        v("sprite", sprite);
        v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin);
        v("fillAmount", fillAmount);
        v("fillClockwise", fillClockwise);
    }

    Ref<Sprite> sprite;
    ImageFillMethod fillMethod = ImageFillMethod::None;
    ImageFillOrigin fillOrigin = ImageFillOrigin::Left;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    void Populate(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, Color tint) override;

private:
    void PopulateRadial(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, float fill, const Color& color,
                        const UiTexture* texture, glm::vec2 uvMin, glm::vec2 uvMax) const;
};

} // namespace Ostrel::Platform
