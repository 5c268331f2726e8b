/*
 * Presses a button standing in the world through scripted pointer input and checks its down and up
 * signals, the joystick that is hidden meanwhile, and the short scale bump. Signals and the
 * joystick are checked straight after the input call, while the bump needs frames to advance.
 */
#include "data/signals/OnWorldSpaceButtonDownSignal.h"
#include "data/signals/OnWorldSpaceButtonUpSignal.h"
#include "data/signals/SignalRegistry.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "player/PlayerTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// Both subscriptions capture this, so a journal has to stay where it was built and must not be
// copied or moved while signals can still arrive.
struct ButtonJournal {
    std::vector<std::string> downs;
    int ups = 0;

    ButtonJournal()
    {
        SignalRegistry::Get<OnWorldSpaceButtonDownSignal>()->Subscribe([this](EWorldSpaceButtonsType type, int variant) {
            downs.push_back(std::string(Platform::EnumInfoOf<EWorldSpaceButtonsType>().NameOf(static_cast<int>(type))) +
                            "/" + std::to_string(variant));
        });
        SignalRegistry::Get<OnWorldSpaceButtonUpSignal>()->Subscribe([this] { ++ups; });
    }
};

// Projects the object's position to a pixel and checks that it is in front of the camera and
// inside a 1280 by 720 screen, so a bad camera setup shows here and not as a press that hits
// nothing.
glm::vec2 PixelOf(PlayerTestScene& s, const std::string& path)
{
    const glm::vec3 p = Platform::Camera::Main(s.scene())->WorldToScreenPoint(s.Object(path).transform().position());
    EXPECT_GT(p.z, 0.0f);
    EXPECT_TRUE(p.x > 0.0f && p.x < 1280.0f && p.y > 0.0f && p.y < 720.0f) << p.x << ", " << p.y;
    return {p.x, p.y};
}

TEST(WorldSpaceButton, APressDraggedOffStillReleasesAndTheJoystickComesBack)
{
    PlayerTestScene s;
    s.Frames(1);
    ButtonJournal journal;
    Platform::SceneObject& stick = s.Object("/Canvas/Joystick");
    Platform::Transform& button = s.Object("/Offer").transform();

    s.input().PointerDown(1, PixelOf(s, "/Offer"));
    EXPECT_EQ(journal.downs, std::vector<std::string>{"convertWoodToGold/2"});
    EXPECT_FALSE(stick.activeSelf());
    s.Frames(6);
    EXPECT_GT(button.localScale().x, 1.05f);

    // The release lands far from the button but carries the same pointer id, 1, and that is enough
    // to end the press.
    s.input().PointerMove(1, {5.0f, 5.0f});
    s.input().PointerUp(1, {5.0f, 5.0f});
    EXPECT_EQ(journal.ups, 1);
    EXPECT_TRUE(stick.activeSelf());

    s.Frames(30);
    EXPECT_NEAR(button.localScale().x, 1.0f, 1e-5f);
    EXPECT_FALSE(s.scene().Module<Platform::TweenManager>().IsTweening(button));

    // Scripted input finds the button by its type's name and its offer.
    EXPECT_FALSE(s.input().PressWorldButton("convertWoodToGold", 1, std::nullopt, 2));
    // Only the second argument differs from the refused call: offer 1 finds no button, offer 2
    // does. The last argument is the pointer id that PointerUp then releases.
    ASSERT_TRUE(s.input().PressWorldButton("convertWoodToGold", 2, std::nullopt, 2));
    EXPECT_EQ(journal.downs, (std::vector<std::string>{"convertWoodToGold/2", "convertWoodToGold/2"}));
    s.input().PointerUp(2, {0.0f, 0.0f});
    EXPECT_EQ(journal.ups, 2);
}

TEST(WorldSpaceButton, ASecondPressDuringTheBumpGetsAWholeBump)
{
    PlayerTestScene s;
    s.Frames(1);
    Platform::Transform& button = s.Object("/Offer").transform();
    // Taken once at rest and used for both presses, since the bump changes the scale and not the
    // position.
    const glm::vec2 pixel = PixelOf(s, "/Offer");

    s.input().PointerDown(1, pixel);
    s.input().PointerUp(1, pixel);
    s.Frames(14); // into the shrink back
    s.input().PointerDown(1, pixel);
    s.input().PointerUp(1, pixel);
    float highest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        s.Frames(1);
        highest = std::max(highest, button.localScale().x);
    }
    // The peak must be 1.2 as for a first press. A bump measured from a half-shrunk scale, say
    // 1.1, would rise past that and settle above 1.
    EXPECT_NEAR(highest, 1.2f, 1e-3f);
    EXPECT_NEAR(button.localScale().x, 1.0f, 1e-5f);
    EXPECT_FALSE(s.scene().Module<Platform::TweenManager>().IsTweening(button));
}

} // namespace
} // namespace Ostrel::Testing
