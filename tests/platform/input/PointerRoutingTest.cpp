/*
 * Follows a pointer press to the one receiver that should get it: a UI button first, then a world
 * button under the ray, and the joystick when neither takes it. Mouse and finger events go in, and
 * press, release and click counters, together with the visibility of the joystick's base, show who
 * received them. Whoever takes the press also owns its release, so tests that press again with the
 * same pointer first let it go.
 */
#include "InputTestScene.h"

#include "platform/core/Log.h"
#include "platform/input/PhysicsPickRaycaster.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace Ostrel::Platform {
namespace {

using Testing::CountingWorldButton;
using Testing::InputTestScene;

TEST(WorldButtonPicking, ReleaseReachesThePressedButtonEvenWhenDraggedOff)
{
    InputTestScene t;
    CountingWorldButton& button = t.AddWorldButton();
    CountingWorldButton& other = t.AddWorldButton({3.0f, 0.0f, 10.0f});

    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(button.presses, 1);
    t.Mouse(SDL_MOUSEMOTION, 1200, 100); // off the button, across the other one and empty space
    t.Mouse(SDL_MOUSEBUTTONUP, 1200, 100);
    EXPECT_EQ(button.releases, 1);
    // Neither counter goes below zero, so a zero sum proves that the second button received
    // neither event.
    EXPECT_EQ(other.presses + other.releases, 0);
    // The press was the button's: the joystick never woke up.
    EXPECT_FALSE(t.joystick->background->activeSelf());
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(0.0f));
}

TEST(WorldButtonPicking, ReleaseArrivesAfterTheButtonWasHiddenButNotAfterItWasDestroyed)
{
    InputTestScene t;
    CountingWorldButton& button = t.AddWorldButton();
    t.Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    // Hiding the button during a press must not lose the release, or the button would be left
    // believing it is still held.
    button.sceneObject().SetActive(false);
    t.Finger(SDL_FINGERUP, 4, 0.5f, 0.5f);
    EXPECT_EQ(button.releases, 1);

    button.sceneObject().SetActive(true);
    t.Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
    t.scene().Destroy(button.sceneObject());
    // Running a frame lets the scene complete the destruction before the finger lifts. Nothing is
    // asserted afterwards, since the button reference is dead by then and may not be read; the
    // test passes if handling the release does no harm.
    t.engine.RunFrame(1.0f / 60.0f);
    t.Finger(SDL_FINGERUP, 4, 0.5f, 0.5f); // must not touch the freed component
}

TEST(WorldButtonPicking, RayOnlySeesThePickLayers)
{
    InputTestScene t;
    CountingWorldButton& button = t.AddWorldButton();
    button.sceneObject().SetLayer(5);
    // The mask has one bit per layer. Bit 6 does not include layer 5, so the ray passes the button
    // by; bit 5, set further down, does include it.
    t.input().pickLayerMask = 1u << 6;
    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(button.presses, 0);
    EXPECT_TRUE(t.joystick->background->activeSelf()); // free space: the stick took it
    // The stick holds this press. It has to be released before the same mouse button can be used
    // for a fresh one.
    t.Mouse(SDL_MOUSEBUTTONUP, 640, 360);

    t.input().pickLayerMask = 1u << 5;
    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(button.presses, 1);
}

TEST(WorldButtonPicking, ThroughPhysicsTriggerZonesAreSeenThroughAndSolidSceneryBlocks)
{
    InputTestScene t;
    PhysicsPickRaycaster physics(t.scene());
    t.input().SetRaycaster(&physics);
    SceneObject& buttonObject = t.scene().CreateObject("Offer");
    buttonObject.transform().SetPosition({0.0f, 0.0f, 10.0f});
    buttonObject.AddComponent<SphereCollider>().radius = 1.0f;
    auto& button = buttonObject.AddComponent<CountingWorldButton>();
    SceneObject& zone = t.scene().CreateObject("ConvertZone");
    zone.transform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& volume = zone.AddComponent<BoxCollider>();
    volume.size = glm::vec3(8.0f);
    // The trigger cube is 8 units wide around z = 10, so the ray enters it at z = 6, before it
    // meets the sphere's surface at z = 9. The press reaches the button only because triggers are
    // skipped.
    volume.isTrigger = true;

    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    t.Mouse(SDL_MOUSEBUTTONUP, 640, 360);
    EXPECT_EQ(button.presses, 1);
    EXPECT_EQ(button.releases, 1);

    SceneObject& wall = t.scene().CreateObject("Wall");
    // The wall fills z = 2.75 to 3.25, in front of the button. It is solid but no button itself,
    // so it stops the ray and leaves the press without a world target.
    wall.transform().SetPosition({0.0f, 0.0f, 3.0f});
    wall.AddComponent<BoxCollider>().size = {4.0f, 4.0f, 0.5f};
    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(button.presses, 1);
    EXPECT_TRUE(t.joystick->background->activeSelf()); // the press fell through to the stick
}

TEST(UiBeforeWorld, UiButtonOverAWorldButtonTakesThePress)
{
    InputTestScene t;
    CountingWorldButton& world = t.AddWorldButton();
    SceneObject& widget = t.AddWidget("Continue", {640.0f, 360.0f}, {200.0f, 80.0f});
    widget.AddComponent<Image>();
    auto& button = widget.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });

    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_TRUE(button.isPressed());
    // The release is 10 pixels away from the press on each axis but still over the widget, which
    // is enough for a click.
    t.Mouse(SDL_MOUSEBUTTONUP, 650, 370);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.presses, 0);
    EXPECT_FALSE(t.joystick->background->activeSelf());

    // Beside the widget the same world button is reachable.
    world.sceneObject().transform().SetPosition({-4.0f, 0.0f, 10.0f});
    // The camera computes the pixel, so the test does not depend on a hand-worked projection of
    // the button's new place.
    const glm::vec3 beside = t.camera->WorldToScreenPoint({-4.0f, 0.0f, 10.0f});
    t.Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(beside.x), static_cast<int>(beside.y));
    EXPECT_EQ(world.presses, 1);
}

TEST(UiButton, ClicksOnlyWhenReleasedOverItAndShowsThePressedTint)
{
    InputTestScene t;
    SceneObject& widget = t.AddWidget("Ok", {200.0f, 200.0f}, {100.0f, 50.0f});
    auto& image = widget.AddComponent<Image>();
    auto& button = widget.AddComponent<Button>();
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    // Sits between two counting listeners on purpose: a full click must add 2, which shows that
    // the exception neither stops the listeners after it nor escapes to the sender of the event.
    button.AddListener([] { throw std::runtime_error("listener bug"); });
    button.AddListener([&] { ++clicks; });

    // Finger coordinates are fractions of the 1280 by 720 window, so this is pixel (200, 200), the
    // position given to the widget.
    t.Finger(SDL_FINGERDOWN, 1, 200.0f / 1280.0f, 200.0f / 720.0f);
    EXPECT_FLOAT_EQ(t.Draw().vertices.at(0).color.r, 0.5f);
    t.Finger(SDL_FINGERUP, 1, 600.0f / 1280.0f, 600.0f / 720.0f); // dragged off
    EXPECT_EQ(clicks, 0);
    // Dragging off cancels the click, but the release must still restore the normal tint.
    EXPECT_FLOAT_EQ(t.Draw().vertices.at(0).color.r, 1.0f);

    {
        ScopedLogCapture log;
        t.Finger(SDL_FINGERDOWN, 1, 200.0f / 1280.0f, 200.0f / 720.0f);
        t.Finger(SDL_FINGERUP, 1, 210.0f / 1280.0f, 205.0f / 720.0f);
        EXPECT_EQ(clicks, 2); // the throwing listener is logged and skipped
        EXPECT_TRUE(log.Contains("listener bug"));
    }

    // Press and release are at the same spot, so the unchanged count of 2 is due to the flag
    // alone.
    button.interactable = false;
    t.Finger(SDL_FINGERDOWN, 1, 200.0f / 1280.0f, 200.0f / 720.0f);
    t.Finger(SDL_FINGERUP, 1, 200.0f / 1280.0f, 200.0f / 720.0f);
    EXPECT_EQ(clicks, 2);
    // The button's tint multiplies the image's own colour and does not replace it, hence the
    // product of the two alphas.
    EXPECT_FLOAT_EQ(t.Draw().vertices.at(0).color.a, button.disabledColor.a * image.color.a);
}

} // namespace
} // namespace Ostrel::Platform
