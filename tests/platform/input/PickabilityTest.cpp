/*
 * Checks that a press lands on a world button just when the button can be seen, using the physics
 * raycaster to find it. Each table entry alters a standard button and its face, and the shared
 * body then presses the screen centre and repeats the attempt through the scripted call, so both
 * routes are held to the same answer. A last test puts a hidden button in front of a visible one
 * to show that the hidden one does not swallow the press.
 */
#include "InputTestScene.h"

#include "platform/input/PhysicsPickRaycaster.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Ostrel::Platform {
namespace {

using Testing::CountingWorldButton;
using Testing::InputTestScene;

// A button as the level builds them: a physics box on the button object, a face renderer on a
// child. Each case changes one thing about it and says whether a press at the screen centre may
// land on it; one it may not must start the joystick instead.
struct PickCase {
    std::string name;
    std::function<void(SceneObject& button, SceneObject& face)> change;
    bool pickable;
    // Defaults to true so that an entry needs a fourth value just when it wants no renderer.
    // Entries that change the MeshRenderer must leave it true.
    bool withFace = true;
};

class ButtonPickability : public testing::TestWithParam<PickCase> {};

TEST_P(ButtonPickability, APressGoesToTheButtonOnlyWhenAPlayerCanSeeIt)
{
    InputTestScene t;
    PhysicsPickRaycaster physics(t.scene());
    t.input().SetRaycaster(&physics);
    SceneObject& button = t.scene().CreateObject("Offer");
    button.transform().SetPosition({0.0f, 0.0f, 10.0f});
    button.AddComponent<BoxCollider>().size = {2.0f, 2.0f, 1.0f};
    auto& handler = button.AddComponent<CountingWorldButton>();
    SceneObject& face = button.CreateChild("Face");
    if (GetParam().withFace) face.AddComponent<MeshRenderer>();
    // The change runs once the button is complete, because some entries look up the face's
    // MeshRenderer, and before the press that is meant to feel it.
    GetParam().change(button, face);

    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(handler.presses, GetParam().pickable ? 1 : 0);
    EXPECT_EQ(t.joystick->background->activeSelf(), !GetParam().pickable) << "an unpickable button lets the stick start";
    // Ends the pointer's press first, so the scripted press below does not meet a button or stick
    // that is still held.
    t.Mouse(SDL_MOUSEBUTTONUP, 640, 360);

    // Scripted presses follow the same rule as a finger.
    EXPECT_EQ(t.input().PressWorldButton(handler.typeName, handler.variant, std::nullopt, 7), GetParam().pickable);
}

// Scale is tested on both sides of the limit: 0.004 leaves the two-unit box 0.008 units wide and
// counts as gone though it is not exactly zero, while 0.3 leaves 0.6 units and can be pressed. One
// zero axis is enough to rule a button out. The last entry shows that having no renderer at all
// differs from having one that is hidden: such a button stays pickable.
const PickCase Cases[] = {
    {"Shown", [](SceneObject&, SceneObject&) {}, true},
    {"ShrunkToZero", [](SceneObject& b, SceneObject&) { b.transform().SetLocalScale(glm::vec3(0.0f)); }, false},
    {"AlmostShrunk", [](SceneObject& b, SceneObject&) { b.transform().SetLocalScale(glm::vec3(0.004f)); }, false},
    {"FlattenedOnOneAxis", [](SceneObject& b, SceneObject&) { b.transform().SetLocalScale({1.0f, 0.0f, 1.0f}); }, false},
    {"GrowingBack", [](SceneObject& b, SceneObject&) { b.transform().SetLocalScale(glm::vec3(0.3f)); }, true},
    {"ParentShrunk",
     [](SceneObject& b, SceneObject&) {
         // The zero scale sits on a new parent and the button's own scale is not edited, so this
         // holds only if picking takes parents into account.
         SceneObject& zone = b.scene()->CreateObject("Zone");
         zone.transform().SetLocalScale(glm::vec3(0.0f));
         b.transform().SetParent(&zone.transform(), false);
     },
     false},
    {"FaceRendererOff", [](SceneObject&, SceneObject& f) { f.GetComponent<MeshRenderer>()->SetEnabled(false); }, false},
    {"FaceObjectHidden", [](SceneObject&, SceneObject& f) { f.SetActive(false); }, false},
    {"FaceShrunk", [](SceneObject&, SceneObject& f) { f.transform().SetLocalScale(glm::vec3(0.0f)); }, false},
    {"FaceFullyTransparent", [](SceneObject&, SceneObject& f) { f.GetComponent<MeshRenderer>()->material.color.a = 0.0f; }, false},
    {"InvisibleHotspotWithoutRenderers", [](SceneObject&, SceneObject&) {}, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ButtonPickability, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<PickCase>& info) { return info.param.name; });

// The table's tests run under the suite name Cases/ButtonPickability, so this plain test can use
// the bare name without a clash.
TEST(ButtonPickability, AHiddenButtonInFrontLetsThePressReachTheButtonBehind)
{
    InputTestScene t;
    PhysicsPickRaycaster physics(t.scene());
    t.input().SetRaycaster(&physics);
    auto make = [&](const char* name, float z) -> CountingWorldButton& {
        SceneObject& o = t.scene().CreateObject(name);
        o.transform().SetPosition({0.0f, 0.0f, z});
        o.AddComponent<BoxCollider>().size = {2.0f, 2.0f, 0.5f};
        o.AddComponent<MeshRenderer>();
        return o.AddComponent<CountingWorldButton>();
    };
    CountingWorldButton& front = make("Front", 6.0f);
    CountingWorldButton& back = make("Back", 10.0f);
    // Both boxes lie on the ray through the screen centre, at depths 6 and 10. Shrinking the
    // nearer one must take it out of the search, not end the search with no hit.
    front.sceneObject().transform().SetLocalScale(glm::vec3(0.0f));
    t.Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    EXPECT_EQ(front.presses, 0);
    EXPECT_EQ(back.presses, 1);
}

} // namespace
} // namespace Ostrel::Platform
