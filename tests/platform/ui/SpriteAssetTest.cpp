/*
 * Writes a small PNG, an atlas file and a sprite file into a temporary folder, loads them through
 * AssetLibrary and checks both the drawn result and the errors. Loading the sprite pulls in the
 * atlas it refers to, and the atlas pulls in the image, so a fault at any of these steps surfaces
 * from the one call that loads the sprite.
 */
#include "platform/core/AssetLibrary.h"
#include "platform/core/Errors.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUiTypes.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiTestScene.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <vector>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;
using Testing::UiTestScene;

// An asset folder with a 64x32 PNG, its atlas and one sprite of it.
struct IconAssets {
    TempFolder folder;
    TypeRegistry registry;

    // The default rectangle covers x 32 to 64 and y 0 to 16 of the 64x32 image. Only the atlas
    // file uses the image argument: the PNG is written as icons.png whatever it says, so another
    // name points at a file that does not exist.
    explicit IconAssets(const std::string& spriteRect = "[32, 0, 32, 16]", const std::string& image = "icons.png")
    {
        RegisterUiTypes(registry);
        std::vector<unsigned char> pixels(64 * 32 * 4, 200);
        // Neither the PNG writer nor std::ofstream creates folders, so this has to come before the
        // three writes.
        std::filesystem::create_directories(folder / "ui");
        stbi_write_png((folder / "ui/icons.png").string().c_str(), 64, 32, 4, pixels.data(), 64 * 4);
        Write("ui/icons.json", R"({"type": "SpriteAtlas", "image": ")" + image + "\"}");
        Write("ui/sun.json", R"({"type": "Sprite", "atlas": "asset:ui/icons.json", "rect": )" + spriteRect + "}");
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST(SpriteAsset, ImageDrawsItsRectangleOfTheAtlas)
{
    IconAssets files;
    AssetLibrary library(files.folder.Path(), files.registry);
    auto& sun = library.Load<Sprite>("ui/sun.json");
    const SpriteAtlas& atlas = library.Load<SpriteAtlas>("ui/icons.json");
    EXPECT_EQ(sun.pixelSize(), glm::vec2(32.0f, 16.0f));

    UiTestScene t;
    auto& image = t.AddWidget("Icon", {100.0f, 100.0f}, {50.0f, 50.0f}).AddComponent<Image>();
    image.sprite = &sun;
    const UiDrawList list = t.Draw();
    ASSERT_EQ(list.batches.size(), 1u);
    // Compares addresses, so the atlas behind the sprite and the one loaded by path must be the
    // same object, not two equal copies.
    EXPECT_EQ(list.batches[0].texture, &atlas.texture());
    // Both start at the opposite end of the 0 to 1 range, so the first vertex replaces them.
    glm::vec2 uvMin(1.0f), uvMax(0.0f);
    for (const auto& v : list.vertices) {
        uvMin = glm::min(uvMin, v.uv);
        uvMax = glm::max(uvMax, v.uv);
    }
    // 32/64 to 64/64 across and 0/32 to 16/32 down.
    EXPECT_EQ(uvMin, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(uvMax, glm::vec2(1.0f, 0.5f));
}

TEST(SpriteAsset, BadFilesNameTheFileAndField)
{
    const struct {
        const char* name;
        std::string rect;
        std::string image;
        const char* file;
        const char* expected;
    } cases[] = {
        {"RectOutsideTheAtlas", "[48, 0, 32, 16]", "icons.png", "ui/sun.json", "field \"rect\": lies outside the 64x32 atlas"},
        {"MissingImage", "[0, 0, 8, 8]", "nope.png", "ui/icons.json", "field \"image\": cannot load"},
    };
    // The first rectangle ends at 48 + 32 = 80, past the width of 64. In the second case the load
    // starts at sun.json, yet the error has to name icons.json, where the faulty field stands.
    for (const auto& c : cases) {
        IconAssets files(c.rect, c.image);
        AssetLibrary library(files.folder.Path(), files.registry);
        try {
            library.Load("ui/sun.json");
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const DataError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_EQ(library.Find("ui/sun.json"), nullptr) << c.name; // nothing half-loaded stays
    }
}

} // namespace
} // namespace Ostrel::Platform
