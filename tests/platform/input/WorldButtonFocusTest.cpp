/*
 * Drives world buttons by keyboard and gamepad through a focus that steps across them in screen
 * order. Row builds three visible buttons on top of InputTestScene, and its helpers send pad
 * events and read the focus and its drawn frame. The tests follow a key from its SDL event to
 * either the focused button or the game: a focused button consumes the confirm key, walking keys
 * pass it by, and an open menu or a lack of reachable buttons takes the focus away.
 */
#include "InputTestScene.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/FocusGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace Ostrel::Platform {
namespace {

using Testing::CountingWorldButton;
using Testing::InputTestScene;

// Three world buttons in a row 10 m in front of the camera, each with a visible box face.
// A key as SDL reports it on a US layout: the key code menus read and the scancode walking reads.
void Key(InputTestScene& t, Uint32 type, SDL_Keycode key, SDL_Scancode scancode)
{
    // Zero-filling leaves the modifier field empty. Shift+Tab must therefore be sent as a separate
    // Shift key-down before Tab and a key-up after it.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    t.Send(e);
}

// The pointers refer to components that live in the scene, so they are valid while their objects
// exist.
struct Row : InputTestScene {
    CountingWorldButton* left = nullptr;
    CountingWorldButton* middle = nullptr;
    CountingWorldButton* right = nullptr;

    Row()
    {
        // Added out of screen order: the focus follows the screen, not the scene.
        right = &WithFace(AddWorldButton({3.0f, 0.0f, 10.0f}));
        left = &WithFace(AddWorldButton({-3.0f, 0.0f, 10.0f}));
        middle = &WithFace(AddWorldButton({0.0f, 0.0f, 10.0f}));
    }

    // Gives the button a renderer on a child, so that it counts as visible. Static, so that tests
    // with a plain InputTestScene can use it without building the whole row.
    static CountingWorldButton& WithFace(CountingWorldButton& button)
    {
        button.sceneObject().CreateChild("Face").AddComponent<MeshRenderer>();
        return button;
    }

    Component* Focused() { return input().FocusedWorldButton(); }
    void Pad(Uint32 type, SDL_GameControllerButton button)
    {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = static_cast<Uint8>(button);
        Send(e);
    }
    // Vertices of the focus frame's colour in the frame's UI list.
    std::vector<glm::vec2> FramePoints()
    {
        // Each call builds a new list for a 1280 by 720 screen, so the result reflects the UI's
        // state at that moment.
        UiDrawList list;
        ui().BuildDrawList(list, {1280, 720}, camera);
        std::vector<glm::vec2> points;
        const Color frame = ui().worldFocusColor;
        // Matches on red, green and blue and ignores alpha. Other UI drawn in the same colour
        // would be counted as part of the frame, so tests that use this must not add any.
        for (const auto& v : list.vertices)
            if (v.color.r == frame.r && v.color.g == frame.g && v.color.b == frame.b) points.push_back(v.position);
        return points;
    }
};

TEST(WorldButtonFocus, KeysAndPadMoveTheFocusLeftToRightAndPressAsATapWould)
{
    Row t;
    const std::vector<Component*> expected{t.left, t.middle, t.right};
    EXPECT_EQ(t.input().FocusableWorldButtons(), expected);
    // The leftmost button has the focus before any key is sent.
    EXPECT_EQ(t.Focused(), t.left);

    Key(t, SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB);
    Key(t, SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB);
    EXPECT_EQ(t.Focused(), t.middle);
    Key(t, SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(t.middle->presses, 1);
    EXPECT_EQ(t.middle->releases, 0) << "the press is held while the key is";
    // The key press is held under a pointer id of its own, just as a mouse or finger press would
    // be, until the key-up releases it.
    EXPECT_EQ(t.input().PressedHandler(InputModule::KeyboardFocusPointer), t.middle);
    Key(t, SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(t.middle->releases, 1);
    EXPECT_FALSE(t.input().GetKeyDown(SDLK_RETURN)) << "the key also reached the game";

    // Shift reverses the step, from the middle button back to the left one.
    Key(t, SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    Key(t, SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB);
    Key(t, SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB);
    Key(t, SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(t.Focused(), t.left);

    t.Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT); // wraps
    EXPECT_EQ(t.Focused(), t.right);
    t.Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    t.Pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(t.right->presses, 1);
    EXPECT_EQ(t.right->releases, 1);
    // The one press is the middle button's from the Enter step, so the pad's A button reached the
    // right one alone.
    EXPECT_EQ(t.left->presses + t.middle->presses, 1);
}

TEST(WorldButtonFocus, WalkingKeysStillWalk)
{
    Row t;
    Key(t, SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D);
    Key(t, SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    // D and the right arrow mean the same direction. Holding both must give 1 and not 2.
    EXPECT_EQ(t.input().keyboardDirection(), glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(t.Focused(), t.left) << "a walking key moved the focus";
}

struct HiddenCase {
    const char* name;
    std::function<void(CountingWorldButton&)> hide;
};

class WorldButtonOutOfReach : public testing::TestWithParam<HiddenCase> {};

// A button a player cannot see takes no focus, and the keys then go to the game.
TEST_P(WorldButtonOutOfReach, TakesNoFocusAndLeavesTheKeysToTheGame)
{
    // Uses a single button instead of Row, because Row's other two would stay focusable and the
    // list could not be empty.
    InputTestScene t;
    CountingWorldButton& button = Row::WithFace(t.AddWorldButton());
    GetParam().hide(button);
    EXPECT_TRUE(t.input().FocusableWorldButtons().empty());
    Key(t, SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(button.presses, 0);
    // With no focus to consume it, Enter must show up as an ordinary key, the opposite of the
    // check made when a button is focused.
    EXPECT_TRUE(t.input().GetKeyDown(SDLK_RETURN));
}

// The entries cover different reasons for being out of reach: no size, behind the view, beside it
// (60 units across at a depth of 10), and a disabled component whose face is still drawn.
const HiddenCase HiddenCases[] = {
    {"ShrunkToNothing", [](CountingWorldButton& b) { b.transform().SetLocalScale(glm::vec3(0.0f)); }},
    {"BehindTheCamera", [](CountingWorldButton& b) { b.transform().SetPosition({0.0f, 0.0f, -10.0f}); }},
    {"OffTheScreen", [](CountingWorldButton& b) { b.transform().SetPosition({60.0f, 0.0f, 10.0f}); }},
    {"SwitchedOff", [](CountingWorldButton& b) { b.SetEnabled(false); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorldButtonOutOfReach, testing::ValuesIn(HiddenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldButtonFocus, TheFocusedButtonIsFramedOnScreenUnlessAMenuHoldsTheKeys)
{
    Row t;
    t.engine.RunFrame(1.0f / 60.0f); // the input layer tells the UI what it focuses
    const std::vector<glm::vec2> frame = t.FramePoints();
    ASSERT_FALSE(frame.empty()) << "the focused world button has no frame";
    const glm::vec3 centre = t.camera->WorldToScreenPoint(t.left->transform().position());
    // The frame's extent is taken from the smallest and largest vertex on each axis. The button's
    // centre must lie strictly inside it, and the width limit of 200 pixels rejects a frame drawn
    // around the whole row.
    const auto [minX, maxX] = std::minmax_element(frame.begin(), frame.end(), [](auto a, auto b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(frame.begin(), frame.end(), [](auto a, auto b) { return a.y < b.y; });
    EXPECT_LT(minX->x, centre.x);
    EXPECT_GT(maxX->x, centre.x);
    EXPECT_LT(minY->y, centre.y);
    EXPECT_GT(maxY->y, centre.y);
    EXPECT_LT(maxX->x - minX->x, 200.0f) << "the frame is not around one button";

    // A menu opens: it owns the keys and the only visible focus.
    t.scene().CreateObject("Menu").AddComponent<FocusGroup>();
    // No frame is run after the menu appears, so the UI has to notice the menu while building the
    // list and not a frame later.
    EXPECT_TRUE(t.FramePoints().empty());
    Key(t, SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(t.left->presses, 0) << "Enter pressed the world button under a menu";
}

} // namespace
} // namespace Ostrel::Platform
