/*
 * Builds small canvases in a UiTestScene, turns them into a draw list and checks the geometry
 * rather than rendered pixels: bounds for placement, triangle area for fills, batches and textures
 * for draw calls. Widgets are placed in pixels from the top-left, since AddWidget flips y for the
 * canvas. Each Draw starts a fresh list from the current component values, so a test can change a
 * field and draw again. The last test covers the UTF-8 decoding on its own.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace Ostrel::Platform {
namespace {

using Testing::AreaOf;
using Testing::BoundsOf;
using Testing::UiTestScene;

TEST(UiLayout, AnchorsPivotAndScaleToScreenHeight)
{
    UiTestScene t;
    t.canvas->referenceHeight = 1080.0f; // a 720-pixel screen shows the layout at two thirds
    SceneObject& corner = t.canvasObject->CreateChild("Corner");
    auto& rect = corner.AddComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {1.0f, 1.0f}; // top-right of the screen
    rect.pivot = {1.0f, 1.0f};
    rect.size = {300.0f, 150.0f};
    corner.transform().SetLocalPosition({-30.0f, -60.0f, 0.0f});
    corner.AddComponent<Image>();

    const auto bounds = BoundsOf(t.Draw());
    // The scale is 2/3, so the offsets of 30 and 60 become 20 and 40 pixels and the size becomes
    // 200 by 100. The right edge lands at 1260 and the top at 40, as screen y grows downwards
    // while the canvas offset of -60 points down.
    const float s = 720.0f / 1080.0f;
    EXPECT_NEAR(bounds.max.x, 1280.0f - 30.0f * s, 0.01f);
    EXPECT_NEAR(bounds.min.y, 60.0f * s, 0.01f);
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 300.0f * s, 0.01f);
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 150.0f * s, 0.01f);

    // A pulse on the widget's transform scales it about its pivot (the top-right corner).
    corner.transform().SetLocalScale(glm::vec3(2.0f));
    const auto pulsed = BoundsOf(t.Draw());
    // The width doubles from 200 to 400 pixels while the right edge stays at 1260; scaling about
    // the centre would move that edge.
    EXPECT_NEAR(pulsed.max.x, bounds.max.x, 0.01f);
    EXPECT_NEAR(pulsed.max.x - pulsed.min.x, 600.0f * s, 0.01f);
}

TEST(UiLayout, ObjectWithoutRectFillsItsParentAndInactiveObjectsDrawNothing)
{
    UiTestScene t;
    SceneObject& panel = t.AddWidget("Panel", {640.0f, 360.0f}, {400.0f, 200.0f});
    SceneObject& fill = panel.CreateChild("Fill");
    fill.AddComponent<Image>();
    const auto bounds = BoundsOf(t.Draw());
    // The panel spans 640 ± 200 by 360 ± 100, and the child, which has an Image but no UiRect,
    // must take over exactly these edges.
    EXPECT_FLOAT_EQ(bounds.min.x, 440.0f);
    EXPECT_FLOAT_EQ(bounds.max.y, 460.0f);

    // Only the parent is switched off; the image sits on the child, so an empty list shows that
    // the state reaches down the hierarchy.
    panel.SetActive(false);
    EXPECT_TRUE(t.Draw().vertices.empty());
}

struct FillCase {
    const char* name;
    ImageFillMethod method;
    ImageFillOrigin origin;
    float amount;
    float expectedArea; // fraction of the rectangle
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, DrawsTheFilledFraction)
{
    UiTestScene t;
    auto& image = t.AddWidget("Bar", {640.0f, 360.0f}, {200.0f, 100.0f}).AddComponent<Image>();
    image.fillMethod = GetParam().method;
    image.fillOrigin = GetParam().origin;
    image.fillAmount = GetParam().amount;
    // AreaOf adds up absolute triangle areas, so overlapping triangles would count twice and push
    // the fraction too high.
    EXPECT_NEAR(AreaOf(t.Draw()) / (200.0f * 100.0f), GetParam().expectedArea, 1e-3f);
}

// RadialFiveEighths ends in a corner of the 200x100 bar: two quadrants and half of a third, 0.25 +
// 0.25 + 0.125. That holds only if the sweep is stretched with the rectangle; a true 225 degrees
// would cover 0.6875. The last two rows pin the clamping of the amount to 0 and 1.
const FillCase fillCases[] = {
    {"HorizontalQuarter", ImageFillMethod::Horizontal, ImageFillOrigin::Left, 0.25f, 0.25f},
    {"VerticalTwoThirds", ImageFillMethod::Vertical, ImageFillOrigin::Top, 2.0f / 3.0f, 2.0f / 3.0f},
    {"RadialQuarterFromTop", ImageFillMethod::Radial, ImageFillOrigin::Top, 0.25f, 0.25f},
    {"RadialFiveEighths", ImageFillMethod::Radial, ImageFillOrigin::Left, 0.625f, 0.625f},
    {"RadialFull", ImageFillMethod::Radial, ImageFillOrigin::Bottom, 1.0f, 1.0f},
    {"NegativeAmountShowsEmpty", ImageFillMethod::Horizontal, ImageFillOrigin::Left, -0.5f, 0.0f},
    {"AmountAboveOneShowsFull", ImageFillMethod::Horizontal, ImageFillOrigin::Right, 1.7f, 1.0f},
};

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ImageFill, ::testing::ValuesIn(fillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The area check cannot tell one quadrant from another, so this one looks at where the quarter
// lies: its left and lower edges run through the centre of the widget.
TEST(ImageFill, RadialQuarterFromTopCoversTheTopRightQuadrant)
{
    UiTestScene t;
    auto& image = t.AddWidget("Pie", {640.0f, 360.0f}, {100.0f, 100.0f}).AddComponent<Image>();
    image.fillMethod = ImageFillMethod::Radial;
    image.fillOrigin = ImageFillOrigin::Top;
    image.fillAmount = 0.25f;
    const auto bounds = BoundsOf(t.Draw());
    EXPECT_FLOAT_EQ(bounds.min.x, 640.0f); // clockwise from 12 o'clock: right half, upper half
    EXPECT_FLOAT_EQ(bounds.max.y, 360.0f);
}

TEST(WorldCanvas, FacesTheCameraAndDrawsWhereThePointProjects)
{
    UiTestScene t;
    SceneObject& label = t.scene().CreateObject("Label");
    label.transform().SetPosition({1.0f, 0.5f, 10.0f});
    // Canvas units become metres here: 100 by 20 units at 0.01 give 1 by 0.2 m.
    label.transform().SetLocalScale(glm::vec3(0.01f));
    label.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
    label.AddComponent<UiRect>().size = {100.0f, 20.0f};
    label.AddComponent<Image>();

    const glm::vec3 centre = t.camera->WorldToScreenPoint({1.0f, 0.5f, 10.0f});
    auto bounds = BoundsOf(t.Draw());
    EXPECT_NEAR((bounds.min.x + bounds.max.x) * 0.5f, centre.x, 0.05f);
    EXPECT_NEAR((bounds.min.y + bounds.max.y) * 0.5f, centre.y, 0.05f);
    EXPECT_GT(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y); // 1 m by 0.2 m, upright

    // Turned away from the camera, a facing canvas still shows its full width.
    label.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    bounds = BoundsOf(t.Draw());
    // The canvas is 5 times as wide as high, so a factor of 4 leaves some room. If it followed its
    // transform, the 90 degree turn would show it edge-on with almost no width.
    EXPECT_GT(bounds.max.x - bounds.min.x, 4.0f * (bounds.max.y - bounds.min.y));

    label.transform().SetPosition({0.0f, 0.0f, -5.0f}); // behind the camera
    EXPECT_TRUE(t.Draw().vertices.empty());
}

TEST(TextLabel, AlignsGlyphsInsideItsRectangle)
{
    UiTestScene t;
    auto& text = t.AddWidget("Label", {640.0f, 360.0f}, {600.0f, 100.0f}).AddComponent<Text>();
    // Five characters but six bytes in UTF-8, so a label that treated bytes as glyphs would miss
    // the index count below.
    text.text = "Héllo";
    text.fontSize = 40.0f;
    ASSERT_NE(t.ui().font(), nullptr);

    text.alignment = TextAlignment::MiddleLeft;
    auto list = t.Draw();
    EXPECT_EQ(list.indices.size(), 5u * 6u); // one quad per visible glyph, the é included
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, &t.ui().font()->atlas());
    const auto left = BoundsOf(list);
    // The rectangle runs from 640 - 300 = 340 to 640 + 300 = 940. The tolerance leaves room for
    // the blank space a glyph carries beside its ink.
    EXPECT_NEAR(left.min.x, 340.0f, 4.0f);

    text.alignment = TextAlignment::MiddleRight;
    const auto right = BoundsOf(t.Draw());
    EXPECT_NEAR(right.max.x, 940.0f, 4.0f);

    text.alignment = TextAlignment::MiddleCenter;
    const auto centred = BoundsOf(t.Draw());
    EXPECT_NEAR((centred.min.x + centred.max.x) * 0.5f, 640.0f, 3.0f);
    EXPECT_NEAR((centred.min.y + centred.max.y) * 0.5f, 360.0f, 8.0f);
    // Alignment may only shift the line, never change its width.
    EXPECT_NEAR(centred.max.x - centred.min.x, right.max.x - right.min.x, 0.01f);
}

TEST(TextLabel, PlainPanelsAndLabelsShareOneBatch)
{
    UiTestScene t;
    for (int i = 0; i < 3; ++i) {
        SceneObject& panel = t.AddWidget("Panel", {200.0f + 300.0f * static_cast<float>(i), 100.0f}, {200.0f, 80.0f});
        panel.AddComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.8f};
        panel.CreateChild("Count").AddComponent<Text>().text = std::to_string(i * 1000);
    }
    const auto list = t.Draw();
    // Panels and labels alternate in the hierarchy, so one batch is possible only if an Image
    // without a sprite uses the font's atlas as its texture too.
    ASSERT_EQ(list.batches.size(), 1u);
    // The panels sample an opaque texel, so their colour comes out as given.
    const Font& font = *t.ui().font();
    // Turns the first vertex's UV into a texel position, then into a byte index: row times width
    // plus column, times 4 bytes per texel, with alpha at offset 3.
    const glm::vec2 uv = list.vertices.front().uv * glm::vec2(font.atlas().width, font.atlas().height);
    const std::size_t texel = (static_cast<std::size_t>(uv.y) * static_cast<std::size_t>(font.atlas().width) + static_cast<std::size_t>(uv.x)) * 4;
    EXPECT_EQ(font.atlas().rgba[texel + 3], 255);
}

TEST(TextLabel, WrapsBetweenWordsWhenAsked)
{
    UiTestScene t;
    auto& text = t.AddWidget("Label", {640.0f, 360.0f}, {200.0f, 200.0f}).AddComponent<Text>();
    text.text = "NOT ENOUGH RESOURCE";
    text.fontSize = 30.0f;
    const auto single = BoundsOf(t.Draw());
    text.wrap = true;
    const auto wrapped = BoundsOf(t.Draw());
    EXPECT_GT(single.max.x - single.min.x, 200.0f);
    EXPECT_LE(wrapped.max.x - wrapped.min.x, 200.0f);
    // A second line adds a full line advance, so two lines already pass once that advance exceeds
    // the height of the capitals.
    EXPECT_GT(wrapped.max.y - wrapped.min.y, 2.0f * (single.max.y - single.min.y));
}

TEST(Utf8, MalformedBytesDecodeAsReplacementOneByteAtATime)
{
    const struct {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xC3\xA9", U"a\u00E9"},
        {"\xE2\x82\xAC!", U"\u20AC!"},
        {"\xF0\x9F\x8C\xB2", U"\U0001F332"},
        {"\x80z", U"\uFFFDz"},           // stray continuation byte
        {"\xC3", U"\uFFFD"},             // truncated
        {"\xC0\xAF", U"\uFFFD\uFFFD"},   // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
    };
    for (const auto& c : cases) {
        std::u32string decoded;
        // NextCodepoint moves i itself, so the loop has no increment and ends only because even a
        // malformed byte consumes at least one. After a bad byte decoding resumes at the very next
        // one, which is why the three-byte surrogate yields three replacements.
        for (std::size_t i = 0; i < c.bytes.size();) decoded.push_back(NextCodepoint(c.bytes, i));
        EXPECT_EQ(decoded, c.expected) << "bytes of length " << c.bytes.size();
    }
}

} // namespace
} // namespace Ostrel::Platform
