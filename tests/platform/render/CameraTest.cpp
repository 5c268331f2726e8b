/*
 * Checks the camera's conversions between pixels, rays and world points, the choice of the main
 * camera, and the effect of a screen resize. The fixture wires a Screen of 800 by 400 into an
 * engine's services and gives that engine a scene; MakeCamera then adds cameras to the scene.
 * Cameras take their pixel size and aspect from that Screen, so the expected pixel values follow
 * from 800 by 400 until a test calls SetSize.
 */
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

using namespace Ostrel::Platform;

namespace {

class CameraFixture : public ::testing::Test {
protected:
    CameraFixture()
    {
        ProjectSettings settings;
        // The tag is in the settings before the engine and the scene are built from them; the test
        // of Camera::Main later puts it on an object.
        settings.tags.push_back("MainCamera");
        engine = std::make_unique<Engine>(settings);
        engine->services().Set<Screen>(screen);
        auto scene = std::make_unique<Scene>(settings);
        // Attached while the local pointer still owns the scene: the move on the next line leaves
        // it empty.
        scene->AttachEngine(engine.get(), &engine->services());
        engine->SetScene(std::move(scene));
    }
    Camera& MakeCamera(const std::string& name, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f))
    {
        SceneObject& object = engine->scene().CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }

    // Declared before the engine, so it is destroyed after it. The resize test relies on the
    // cameras seeing this very object, not a copy.
    Screen screen{800, 400};
    std::unique_ptr<Engine> engine;
};

struct Lens {
    const char* name;
    bool orthographic;
    glm::vec4 viewport;
    glm::vec3 euler;
};

class CameraLenses : public CameraFixture, public ::testing::WithParamInterface<Lens> {};

// Picking casts rays through pixels and labels sit where WorldToScreenPoint puts them: the two
// must agree everywhere on screen, for both kinds of lens and any viewport.
TEST_P(CameraLenses, ScreenPointRaysPassThroughTheWorldPointsThatProjectThere)
{
    const Lens& lens = GetParam();
    Camera& camera = MakeCamera("Camera", {1, 5, -10}, lens.euler);
    camera.orthographic = lens.orthographic;
    camera.viewport = lens.viewport;
    glm::ivec2 offset = camera.pixelOffset();
    for (glm::vec2 fraction : {glm::vec2(0.5f), glm::vec2(0.1f, 0.2f), glm::vec2(0.9f, 0.75f)}) {
        // Samples are fractions of the camera's own rectangle, not of the whole screen. With the
        // full viewport, (0.1, 0.2) gives pixel (80, 80).
        glm::vec2 pixel = glm::vec2(offset) + fraction * glm::vec2(camera.pixelWidth(), camera.pixelHeight());
        Ray ray = camera.ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-4f);
        glm::vec3 world = ray.GetPoint(7.0f);
        // The z of the result is the depth along the view axis, not the 7 units along the ray.
        // ScreenToWorldPoint needs it to find the same point again, so the whole vector is handed
        // back below.
        glm::vec3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.x, pixel.x, 0.05f) << lens.name;
        EXPECT_NEAR(screen.y, pixel.y, 0.05f) << lens.name;
        glm::vec3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << lens.name;
    }
}

const Lens lenses[] = {
    {"perspective", false, {0, 0, 1, 1}, {0, 0, 0}},
    {"perspectiveTurned", false, {0, 0, 1, 1}, {30, 45, 0}},
    {"perspectiveRightHalf", false, {0.5f, 0, 0.5f, 1}, {10, -20, 0}},
    {"orthographic", true, {0, 0, 1, 1}, {45, 0, 0}},
    {"orthographicCorner", true, {0.25f, 0.5f, 0.5f, 0.5f}, {60, 90, 0}},
};

INSTANTIATE_TEST_SUITE_P(Camera, CameraLenses, ::testing::ValuesIn(lenses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFixture, ScreenCentreLooksAlongForwardAndUpIsUpOnScreen)
{
    Camera& camera = MakeCamera("Camera", {0, 0, 0}, {0, 90, 0}); // facing +X
    Ray ray = camera.ScreenPointToRay({400, 200});
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-4f);
    // Screen y grows downward: a point above the view axis has a smaller y than the centre.
    glm::vec3 above = camera.WorldToScreenPoint({10, 2, 0});
    EXPECT_LT(above.y, 200.0f);
    // The point is 10 ahead and 2 up, yet z is 10: the height does not count towards the depth.
    EXPECT_NEAR(above.z, 10.0f, 1e-4f);
    // +Z is to the left of a camera facing +X in a left-handed, Y-up world.
    EXPECT_LT(camera.WorldToScreenPoint({10, 0, 3}).x, 400.0f);
    EXPECT_EQ(camera.pixelWidth(), 800);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
}

TEST_F(CameraFixture, OrthographicSizeIsHalfTheViewHeight)
{
    Camera& camera = MakeCamera("Camera", {0, 0, 0});
    camera.orthographic = true;
    camera.orthographicSize = 4.0f;
    // With size 4, a point 4 above the axis lands on the top edge, y = 0. Depth has no influence
    // in this lens, and the half width is 4 * 2 = 8, which lands on x = 800.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 4, 10}).y, 0.0f, 1e-3f);
    EXPECT_NEAR(camera.WorldToScreenPoint({8, 0, 10}).x, 800.0f, 1e-3f) << "aspect 2 gives 8 m of half width";
}

TEST_F(CameraFixture, MainIsTheTaggedCameraElseTheFirstInDrawOrder)
{
    Camera& overlay = MakeCamera("Overlay", {0, 0, 0});
    // The overlay is created first but has the higher depth, so picking the low camera shows that
    // depth decides and not the order of creation.
    overlay.depth = 5.0f;
    Camera& low = MakeCamera("Low", {0, 0, 0});
    low.depth = -1.0f;
    EXPECT_EQ(Camera::Main(engine->scene()), &low);
    auto all = Camera::AllCameras(engine->scene());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &low);

    overlay.sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(engine->scene()), &overlay);
    // The tag does not help a disabled camera: the choice falls back to draw order. Once the other
    // camera's object is inactive too, there is no main camera, and callers get null.
    overlay.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine->scene()), &low);
    low.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(engine->scene()), nullptr);
}

TEST_F(CameraFixture, ScreenResizeReachesListenersAndCameras)
{
    Camera& camera = MakeCamera("Camera", {0, 0, 0});
    int calls = 0;
    glm::ivec2 seen{0};
    // The listener captures locals by reference while the screen belongs to the fixture and
    // outlives them, so it has to be removed before the test body ends.
    int id = screen.AddResizeListener([&](int w, int h) {
        ++calls;
        seen = {w, h};
    });
    screen.SetSize(1000, 1000);
    screen.SetSize(1000, 1000);
    EXPECT_EQ(calls, 1) << "an unchanged size is not a resize";
    EXPECT_EQ(seen, glm::ivec2(1000, 1000));
    EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
    screen.RemoveResizeListener(id);
    screen.SetSize(640, 480);
    EXPECT_EQ(calls, 1);
}

} // namespace
