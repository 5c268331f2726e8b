#include "ScreenshotRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Ostrel::Platform::Testing;

namespace {

struct Shape {
    std::string name;
    std::string size;
    int width;
    int height;
};

class WorldLabelSize : public testing::TestWithParam<Shape> {};

// A price 30 m from the game's camera: sized by its distance, its digits stand about as tall as
// the HUD's on either screen shape, with a dark rim that keeps them apart from the grass.
TEST_P(WorldLabelSize, AFarPriceReadsAtHudSizeWithAnOutline)
{
    const Shape& shape = GetParam();
    ScreenshotRun run = TakeScreenshot("far_label.json", 0.2, shape.size);
    if (!run.skipReason.empty()) GTEST_SKIP() << run.skipReason;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.image.width, shape.width);
    ASSERT_EQ(run.image.height, shape.height);

    int top = shape.height, bottom = -1, dark = 0;
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            auto p = run.image.At(x, y);
            if (p.r > 215 && p.g > 215 && p.b > 215) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
        }
    }
    ASSERT_GE(bottom, 0) << "no label drawn";
    const int glyphHeight = bottom - top + 1;
    EXPECT_GE(glyphHeight, 15) << "digits of " << glyphHeight << " px are too small to read";
    EXPECT_LE(glyphHeight, 40) << "the label should not grow past the HUD's size";
    EXPECT_GT(dark, 60) << "the outline around the digits";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorldLabelSize,
                         testing::Values(Shape{"Landscape", "1280x720", 1280, 720}, Shape{"Portrait", "720x1280", 720, 1280}),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

} // namespace
