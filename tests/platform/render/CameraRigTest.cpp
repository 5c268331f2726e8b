/*
 * Checks how a camera rig follows its target. The fixture builds a scene with a target object and
 * a rig that has already snapped to its offset; the tests then move or destroy the target or
 * change a setting, call Step or Snap by hand, and read where the camera stands. Step gets its
 * frame length and running time as arguments. A second, parameterised suite checks the static
 * DistanceFactor and needs no scene.
 */
#include "platform/core/Scene.h"
#include "platform/render/CameraRig.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ostrel::Platform;

namespace {

class Rig : public ::testing::Test {
protected:
    Rig()
    {
        target = &scene.CreateObject("Target");
        SceneObject& cameraObject = scene.CreateObject("Camera rig");
        rig = &cameraObject.AddComponent<CameraRig>();
        rig->target = &target->transform();
        rig->offset = {0, 10, -8};
        rig->smoothTime = 0.2f;
        // Puts the camera at its offset at once, so a test starts from a settled (0, 10, -8) and
        // not partway through an ease.
        rig->Snap();
    }
    glm::vec3 Camera() const { return rig->transform().position(); }

    Scene scene;
    SceneObject* target = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(Rig, EasesAfterTheTargetWithoutOvershoot)
{
    EXPECT_EQ(Camera(), glm::vec3(0, 10, -8));
    target->transform().SetPosition({10, 0, 0});
    float previous = Camera().x;
    float time = 0.0f;
    // 120 steps of 1/60 s make two seconds, ten times the 0.2 s smoothing time, which is enough to
    // end within 0.001 of x = 10.
    for (int frame = 0; frame < 120; ++frame) {
        rig->Step(1.0f / 60.0f, time += 1.0f / 60.0f);
        EXPECT_GE(Camera().x, previous);
        EXPECT_LE(Camera().x, 10.0f);
        previous = Camera().x;
        // Six steps have run by now: 0.1 s, half the smoothing time.
        if (frame == 5) {
            EXPECT_LT(Camera().x, 9.0f) << "smoothing lags a sudden move";
        }
    }
    EXPECT_NEAR(Camera().x, 10.0f, 1e-3f);
    EXPECT_NEAR(Camera().y, 10.0f, 1e-3f);
}

TEST_F(Rig, ZeroSmoothingFollowsRigidly)
{
    rig->smoothTime = 0.0f;
    target->transform().SetPosition({3, 1, 2});
    rig->Step(1.0f / 60.0f, 0.0f);
    EXPECT_EQ(Camera(), glm::vec3(3, 11, -6));
}

TEST_F(Rig, NoiseShakesAroundTheFollowedPoseWithoutDrift)
{
    rig->SetNoise(0.5f, 3.0f);
    float largest = 0.0f;
    float time = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        rig->Step(1.0f / 60.0f, time += 1.0f / 60.0f);
        glm::vec3 shake = Camera() - rig->followedPosition();
        // The bound allows 0.5 on all three axes at once: 0.5 * sqrt(3), about 0.866.
        EXPECT_LE(glm::length(shake), 0.5f * std::sqrt(3.0f) + 1e-4f);
        largest = std::max(largest, glm::length(shake));
    }
    EXPECT_GT(largest, 0.2f) << "it does shake";
    EXPECT_NEAR(glm::distance(rig->followedPosition(), glm::vec3(0, 10, -8)), 0.0f, 1e-4f) << "the shake never feeds the follow";
    rig->SetNoise(0.0f, 3.0f);
    rig->Step(1.0f / 60.0f, time + 0.5f);
    EXPECT_EQ(Camera(), glm::vec3(0, 10, -8));
}

TEST_F(Rig, LookAtTargetAimsTheCamera)
{
    rig->lookAtTarget = true;
    target->transform().SetPosition({0, 0, 0});
    rig->Snap();
    // The target is at the origin, so the negated camera position points from the camera to it.
    glm::vec3 toTarget = glm::normalize(-Camera());
    EXPECT_NEAR(glm::dot(rig->transform().forward(), toTarget), 1.0f, 1e-4f);
}

TEST_F(Rig, ALostTargetLeavesTheCameraWhereItIs)
{
    scene.Destroy(*target);
    scene.EndOfFrame(0.0f);
    rig->Step(1.0f / 60.0f, 1.0f);
    EXPECT_EQ(Camera(), glm::vec3(0, 10, -8));
}

} // namespace

namespace {

struct FramingCase {
    std::string name;
    float fieldOfView;
    float aspect;
    float factor;
};

class RigFraming : public ::testing::TestWithParam<FramingCase> {};

// The rig keeps a metre at the target the same share of the screen's short side.
TEST_P(RigFraming, DistanceFollowsTheViewAngleAndTheScreenShape)
{
    const FramingCase& c = GetParam();
    EXPECT_NEAR(CameraRig::DistanceFactor(c.fieldOfView, c.aspect, 45.0f, 16.0f / 9.0f), c.factor, 1e-3f);
}

// Factors are tan(45/2) / tan(view/2), divided by the aspect only when the screen is upright. At
// 60 degrees in landscape that is 0.4142 / 0.5774 = 0.7174.
const FramingCase FramingCases[] = {
    {"TheReferenceItself", 45.0f, 16.0f / 9.0f, 1.0f},
    {"AWiderLandscapeKeepsTheDistance", 45.0f, 21.0f / 9.0f, 1.0f},
    // tan(22.5) / tan(31) * 16/9: an upright phone with the view opened to 62 degrees.
    {"PortraitWithAWiderView", 62.0f, 9.0f / 16.0f, 1.2255f},
    // Wider view, same screen: nearer, so the target keeps its size.
    {"LandscapeWithAWiderView", 60.0f, 16.0f / 9.0f, 0.7174f},
    {"ASquareScreen", 45.0f, 1.0f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, RigFraming, ::testing::ValuesIn(FramingCases),
                         [](const ::testing::TestParamInfo<FramingCase>& info) { return info.param.name; });

} // namespace
