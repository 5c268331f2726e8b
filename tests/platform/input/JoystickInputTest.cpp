/*
 * Feeds synthetic SDL mouse, finger, key, gamepad and window events to a scene with an on-screen
 * joystick and checks the direction it reports. The scenarios sit in a table: each entry acts on a
 * fresh InputTestScene, and one parameterised body compares the resulting vector with the expected
 * one, so a new scenario needs an entry but no new test body. Two plain tests cover what the table
 * leaves out: where the stick's base and handle are placed, and the dead-zone function on its own.
 */
#include "InputTestScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ostrel::Platform {
namespace {

using Testing::InputTestScene;

// One over the square root of two: the length of each component when two perpendicular full pushes
// are scaled back to length one.
constexpr float Diagonal = 0.70710678f;

struct JoystickCase {
    const char* name;
    std::function<void(InputTestScene&)> act;
    glm::vec2 expected;
};

class JoystickDirection : public ::testing::TestWithParam<JoystickCase> {};

TEST_P(JoystickDirection, FollowsTheDeviceThatHoldsIt)
{
    InputTestScene t;
    GetParam().act(t);
    const glm::vec2 direction = t.joystick->Direction();
    EXPECT_NEAR(direction.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(direction.y, GetParam().expected.y, 1e-4f);
    // The single-axis getters have to agree with the vector, so a caller may read either form.
    EXPECT_FLOAT_EQ(t.joystick->Horizontal(), direction.x);
    EXPECT_FLOAT_EQ(t.joystick->Vertical(), direction.y);
}

// The canvas is 720 units on a 720-pixel screen and the handle range is 100 units: a drag of 50
// pixels is half a push.
const JoystickCase joystickCases[] = {
    {"UntouchedIsExactlyZero", [](InputTestScene&) {}, {0.0f, 0.0f}},
    {"MouseDragRight",
     [](InputTestScene& t) {
         // The point (640, 360) is the screen centre. The stick measures from the press, so moving
         // to x = 690 gives 50 / 100 = 0.5.
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
     },
     {0.5f, 0.0f}},
    {"DragUpOnScreenIsPositiveVertical",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
         // SDL's y grows downwards while the stick's vertical grows upwards, so going from 500 to
         // 470 has to come out as +0.3 and not -0.3.
         t.Mouse(SDL_MOUSEMOTION, 300, 470);
     },
     {0.0f, 0.3f}},
    {"DragPastTheRangeIsClampedToLengthOne",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         // The drag is 300 right and 400 up, 500 pixels long. Clamping the length gives (300 /
         // 500, 400 / 500) = (0.6, 0.8); clamping each axis separately would give (1, 1) and lose
         // the angle.
         t.Mouse(SDL_MOUSEMOTION, 640 + 300, 360 - 400);
     },
     {0.6f, 0.8f}},
    {"ReleaseZeroesTheDirection",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 700, 300);
         t.Mouse(SDL_MOUSEBUTTONUP, 700, 300);
     },
     {0.0f, 0.0f}},
    {"FingerDragLeft",
     [](InputTestScene& t) {
         t.Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
         // Finger positions are fractions of the window, so 64 / 1280 of its width is 64 pixels,
         // or 0.64 of the handle range.
         t.Finger(SDL_FINGERMOTION, 7, 0.5f - 64.0f / 1280.0f, 0.5f);
     },
     {-0.64f, 0.0f}},
    {"SecondFingerDoesNotTakeAHeldStick",
     [](InputTestScene& t) {
         t.Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
         t.Finger(SDL_FINGERMOTION, 1, 0.25f + 50.0f / 1280.0f, 0.5f);
         t.Finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f);
         // Finger 2 moves a long way up, yet the result must still be finger 1's 50-pixel push to
         // the right.
         t.Finger(SDL_FINGERMOTION, 2, 0.75f, 0.1f);
     },
     {0.5f, 0.0f}},
    {"KeyW", [](InputTestScene& t) { t.Key(SDL_KEYDOWN, SDL_SCANCODE_W); }, {0.0f, 1.0f}},
    {"KeysWAndDAreNormalised",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_D);
     },
     {Diagonal, Diagonal}},
    {"ArrowsDownAndLeftAreNormalised",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
     },
     {-Diagonal, -Diagonal}},
    {"OpposingKeysCancel",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_A);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_D);
     },
     {0.0f, 0.0f}},
    {"KeyReleaseZeroes",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_S);
         t.Key(SDL_KEYUP, SDL_SCANCODE_S);
     },
     {0.0f, 0.0f}},
    {"GamepadInsideRadialDeadZoneIsZero",
     [](InputTestScene& t) {
         // Raw axis values are divided by 32767 before the dead zone of 0.15 is applied to the
         // length of the vector.
         t.Axis(SDL_CONTROLLER_AXIS_LEFTX, 3600); // 0.11 and 0.098: length 0.147, just inside
         t.Axis(SDL_CONTROLLER_AXIS_LEFTY, 3200);
     },
     {0.0f, 0.0f}},
    {"GamepadFullRightStaysFull", [](InputTestScene& t) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, {1.0f, 0.0f}},
    {"GamepadStickUpIsPositiveVertical", [](InputTestScene& t) { t.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); }, {0.0f, 1.0f}},
    {"GamepadHalfPushIsRescaledPastTheDeadZone",
     [](InputTestScene& t) { t.Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384); },
     {(16384.0f / 32767.0f - 0.15f) / 0.85f, 0.0f}},
    {"FirstDeviceKeepsTheStick",
     [](InputTestScene& t) {
         // W takes the stick first. The later drag to the right and the full left push on the pad
         // must neither replace it nor be added to it.
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
         t.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
     },
     {0.0f, 1.0f}},
    {"ReleasingTheWinnerHandsOverToAMovedDevice",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
         // No mouse event follows the key release, so the 50-pixel drag made while W was winning
         // must have been remembered for the result to be 0.5.
         t.Key(SDL_KEYUP, SDL_SCANCODE_W);
     },
     {0.5f, 0.0f}},
    {"APressThatHasNotMovedLetsKeysWin",
     [](InputTestScene& t) {
         // A press without movement does not claim the stick. D therefore takes it, and the drag
         // that starts afterwards comes too late.
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_D);
         t.Mouse(SDL_MOUSEMOTION, 640, 300);
     },
     {1.0f, 0.0f}},
    {"DeactivateIgnoresAHeldKeyUntilItIsLetGo",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         t.joystick->DeactivateJoystick();
         // The frame gives the stick a chance to pick the still-held key up again, which it must
         // not do before a key-up has been seen.
         t.engine.RunFrame(1.0f / 60.0f);
     },
     {0.0f, 0.0f}},
    {"DeactivatedKeyWorksAgainAfterARelease",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         t.joystick->DeactivateJoystick();
         t.Key(SDL_KEYUP, SDL_SCANCODE_W);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
     },
     {0.0f, 1.0f}},
    {"DeactivateEndsADragForGood",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
         t.joystick->DeactivateJoystick();
         // The button is still down here, but the old press has been cancelled: more movement must
         // not revive it. A new press would be needed.
         t.Mouse(SDL_MOUSEMOTION, 740, 360);
     },
     {0.0f, 0.0f}},
    {"DisabledStickIgnoresPresses",
     [](InputTestScene& t) {
         t.joystick->SetEnabled(false);
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
     },
     {0.0f, 0.0f}},
    {"DisablingReleasesAHeldStick",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
         t.joystick->SetEnabled(false);
         // Switching off and straight on again leaves the stick enabled while the mouse button is
         // still down, so the zero result proves that disabling dropped the hold and did not just
         // mask it.
         t.joystick->SetEnabled(true);
         t.Mouse(SDL_MOUSEMOTION, 740, 360);
     },
     {0.0f, 0.0f}},
    {"HiddenStickKeepsSteeringButTakesNoNewDevice",
     [](InputTestScene& t) {
         t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
         t.Mouse(SDL_MOUSEMOTION, 690, 360);
         t.joystick->sceneObject().SetActive(false);
         // The drag began at y = 360, so y = 310 is 50 pixels up, or 0.5. Hiding the object keeps
         // both the hold and the origin of the press, while D pressed afterwards adds nothing.
         t.Mouse(SDL_MOUSEMOTION, 640, 310);
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_D);
     },
     {0.0f, 0.5f}},
    {"FocusLossLetsGoOfEverything",
     [](InputTestScene& t) {
         t.Key(SDL_KEYDOWN, SDL_SCANCODE_W);
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         // No key-up for W is sent, so the zero has to come from the focus event itself.
         e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
         t.Send(e);
     },
     {0.0f, 0.0f}},
};

INSTANTIATE_TEST_SUITE_P(Cases, JoystickDirection, ::testing::ValuesIn(joystickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The base stays hidden until a press, is centred on the pressed point and hides again on release.
// One canvas unit equals one pixel here, which is why handleRange can be added directly to a
// screen coordinate.
TEST(JoystickVisuals, BaseAppearsUnderThePressAndHandleFollowsWithinRange)
{
    InputTestScene t;
    SceneObject& base = *t.joystick->background;
    EXPECT_FALSE(base.activeSelf());
    t.Mouse(SDL_MOUSEBUTTONDOWN, 400, 500);
    EXPECT_TRUE(base.activeSelf());
    auto placement = t.ui().FindPlacement(base);
    ASSERT_TRUE(placement);
    EXPECT_NEAR(placement->ToScreen({0.0f, 0.0f}).x, 400.0f, 1e-3f);
    EXPECT_NEAR(placement->ToScreen({0.0f, 0.0f}).y, 500.0f, 1e-3f);

    // A 500-pixel drag is well past the range, so the handle must stop handleRange away from the
    // base instead of following the pointer.
    t.Mouse(SDL_MOUSEMOTION, 400 + 500, 500);
    auto knob = t.ui().FindPlacement(*t.joystick->handle);
    ASSERT_TRUE(knob);
    EXPECT_NEAR(knob->ToScreen({0.0f, 0.0f}).x, 400.0f + t.joystick->handleRange, 1e-3f);

    t.Mouse(SDL_MOUSEBUTTONUP, 900, 500);
    EXPECT_FALSE(base.activeSelf());
}

TEST(GamepadDeadZone, IsRadialNotPerAxis)
{
    // Each axis alone would pass a per-axis 0.15 threshold; together they are still inside.
    EXPECT_EQ(ApplyRadialDeadZone({0.14f, 0.0f}, 0.15f), glm::vec2(0.0f));
    // The length is about 0.141, still below 0.15.
    EXPECT_EQ(ApplyRadialDeadZone({0.1f, 0.1f}, 0.15f), glm::vec2(0.0f));
    // The length is about 0.283, past the threshold. Equal inputs must give equal outputs, which
    // shows that the rescaling keeps the direction.
    const glm::vec2 past = ApplyRadialDeadZone({0.2f, 0.2f}, 0.15f);
    EXPECT_GT(past.x, 0.0f);
    EXPECT_FLOAT_EQ(past.x, past.y);
}

} // namespace
} // namespace Ostrel::Platform
