/*
 * Checks how CameraInstaller adapts a camera's view when the screen's aspect ratio differs from
 * that of the target resolution. CameraScene builds the screen, engine, camera and installer but
 * leaves Process to the tests, so settings can still be changed first. Process records the
 * camera's original value in fovDictionary and sets the adapted one; after that, a SetSize on the
 * screen adapts again from the recorded value. The expected angles follow 2 * atan(tan(base / 2) *
 * target aspect / screen aspect).
 */
#include "framework/CameraInstaller.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace Ostrel::Testing {
namespace {

// A scene with one perspective camera of 60 degrees made for a 1920x1080 landscape screen.
struct CameraScene {
    // `screen` is declared before `engine`, so it exists when it is registered with the engine's
    // services and is destroyed after the engine.
    CameraScene(int width, int height) : screen(width, height)
    {
        engine.services().Set<Platform::Screen>(screen);
        engine.SetScene(std::make_unique<Platform::Scene>());
        Platform::Scene& scene = engine.scene();
        camera = &scene.CreateObject("Main Camera").AddComponent<Platform::Camera>();
        camera->fieldOfView = 60.0f;
        installer = &scene.CreateObject("Camera Installer").AddComponent<CameraInstaller>();
        installer->scaleFOV = true;
        installer->cameras = {camera};
        installer->targetResolution = {1920.0f, 1080.0f};
    }
    Platform::Screen screen;
    Platform::Engine engine;
    Platform::Camera* camera = nullptr;
    CameraInstaller* installer = nullptr;
};

struct AspectCase {
    const char* name;
    int width;
    int height;
    float fieldOfView; // after adaptation
};

// For a base of 60 degrees, tan(30) is 0.577. At 1080x1920 the aspects are 1.778 and 0.5625, a
// factor of 3.16, which gives 2 * atan(1.825) = 122.55. At 2560x1080 the factor is 0.75, which
// gives 46.8. 1280x720 has the target's own aspect, so 60 stays.
const AspectCase aspectCases[] = {
    {"SameAspectKeepsTheView", 1280, 720, 60.0f},
    {"NarrowerScreenSeesMoreVertically", 1080, 1920, 122.55f},
    {"WiderScreenSeesLessVertically", 2560, 1080, 46.8f},
};

class CameraAdaptation : public ::testing::TestWithParam<AspectCase> {};

TEST_P(CameraAdaptation, KeepsTheHorizontalViewOfTheTargetResolution)
{
    CameraScene s(GetParam().width, GetParam().height);
    s.installer->Process();
    EXPECT_NEAR(s.camera->fieldOfView, GetParam().fieldOfView, 0.1f);
    ASSERT_EQ(s.installer->fovDictionary.size(), 1u);
    EXPECT_EQ(s.installer->fovDictionary[0].second, 60.0f);
}

INSTANTIATE_TEST_SUITE_P(CameraInstaller, CameraAdaptation, ::testing::ValuesIn(aspectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraInstaller, ClampingTheTargetAspectNarrowsTheTarget)
{
    CameraScene s(1080, 1920);
    s.installer->clampAspectRatio = true; // default clamp (0, 1): a landscape target counts as square
    s.installer->Process();
    // The target aspect of 1.778 is clamped to 1, so the factor is 1 / 0.5625 = 1.778 and the view
    // becomes 2 * atan(1.026), about 91.5.
    EXPECT_NEAR(s.camera->fieldOfView, 91.5f, 0.2f);
}

TEST(CameraInstaller, AViewLimitCapsAnUprightScreenButLeavesWiderOnesAlone)
{
    CameraScene s(1080, 1920);
    s.installer->maxFieldOfView = 70.0f;
    s.installer->Process();
    EXPECT_FLOAT_EQ(s.camera->fieldOfView, 70.0f) << "the formula's 122.55 degrees are capped";
    // The resize starts from the recorded 60 degrees; starting from the capped 70 would give about
    // 55.4.
    s.screen.SetSize(2560, 1080);
    EXPECT_NEAR(s.camera->fieldOfView, 46.8f, 0.1f) << "below the cap the formula stands";
    EXPECT_EQ(s.installer->fovDictionary[0].second, 60.0f) << "the base value is kept, not the capped one";
}

TEST(CameraInstaller, AWindowResizeAdaptsAgainFromTheBaseValue)
{
    CameraScene s(1280, 720);
    s.installer->Process();
    s.screen.SetSize(1080, 1920);
    EXPECT_NEAR(s.camera->fieldOfView, 122.55f, 0.1f);
    // At the target aspect the factor is 1, so adapting from the current 122.55 instead of the
    // recorded 60 would leave the view at 122.55.
    s.screen.SetSize(1920, 1080);
    EXPECT_NEAR(s.camera->fieldOfView, 60.0f, 0.01f);
}

TEST(CameraInstaller, SwitchedOffItChangesNothingAndResizeOnlySaysSo)
{
    CameraScene s(1080, 1920);
    s.installer->scaleFOV = false;
    Platform::ScopedLogCapture log;
    // On this upright screen an adaptation would give 122.55, so an unchanged 60 shows that all
    // three calls skipped it. The log is compared whole, so Process and AddCamera must stay
    // silent.
    s.installer->Process();
    s.installer->Resize();
    s.installer->AddCamera(*s.camera, true);
    EXPECT_EQ(s.camera->fieldOfView, 60.0f);
    EXPECT_EQ(log.Text(), "Resize is disabled in Installer's settings\n");
}

TEST(CameraInstaller, AddingACameraTwiceSaysSoAndChangesNothing)
{
    CameraScene s(1080, 1920);
    EXPECT_THROW(s.installer->AddCamera(*s.camera, false), Platform::EngineError); // before Process
    s.installer->Process();
    const float adapted = s.camera->fieldOfView;
    Platform::ScopedLogCapture log;
    // Process has already recorded this camera from the installer's own list, which makes this a
    // second add.
    s.installer->AddCamera(*s.camera, true);
    EXPECT_TRUE(log.Contains("Camera was already added"));
    EXPECT_EQ(s.camera->fieldOfView, adapted);
    EXPECT_EQ(s.installer->fovDictionary.size(), 1u);
}

TEST(CameraInstaller, AnOrthographicCameraGetsItsSizeThroughTheSameFormula)
{
    CameraScene s(1080, 1920);
    s.camera->orthographic = true;
    s.camera->orthographicSize = 60.0f;
    s.installer->Process();
    // The size of 60 goes through the formula as if it were degrees, hence the same 122.55 as for
    // a perspective camera.
    EXPECT_NEAR(s.camera->orthographicSize, 122.55f, 0.1f);
    EXPECT_EQ(s.camera->fieldOfView, 60.0f);
}

} // namespace
} // namespace Ostrel::Testing
