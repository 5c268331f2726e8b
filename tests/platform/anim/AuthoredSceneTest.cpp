/*
 * Loads fixture scenes from JSON and checks that animation and on-screen controls work when their
 * setup comes from data instead of code. AuthoredScene registers the component types and loads one
 * file into a fresh engine; each test then finds objects by path and drives them with frames or
 * pointer input. The types must be registered before loading, since the loader uses them to create
 * the components named in the file.
 */
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/InputModule.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RegisterUiTypes.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ostrel::Platform {
namespace {

class SwingCounter : public Component, public AnimationEventReceiver {
    OSTREL_TYPE(SwingCounter)
public:
    template <class V>
    void Fields(V&)
    {}
    int starts = 0;
    bool OnAnimationEvent(std::string_view function) override
    {
        // The comparison adds 1 or 0, so only starts are counted. EndAttack is accepted without
        // counting, which keeps it from being reported as having no receiver.
        starts += function == "StartAttack";
        return function == "StartAttack" || function == "EndAttack";
    }
};

// Loads a fixture scene with the UI, input and animation types the way the game's scenes are.
struct AuthoredScene {
    // Declared before the engine so that it outlives it: members are destroyed in reverse order.
    Screen screen{1280, 720};
    Engine engine;
    TypeRegistry types;

    explicit AuthoredScene(const std::string& file)
    {
        RegisterUiTypes(types);
        RegisterInputTypes(types);
        RegisterAnimTypes(types);
        // The test's own component must be registered too, as the fixture places it on the model.
        types.Register<SwingCounter>();
        engine.services().Set<Screen>(screen);
        const std::filesystem::path root(OSTREL_TEST_FIXTURES);
        AssetLibrary assets(root);
        TemplateLibrary templates(root / "templates", assets, ProjectSettings{}, types);
        engine.SetScene(std::make_unique<Scene>());
        SceneLoader(assets, templates, types).Load(root / file, engine.scene());
    }
};

TEST(AuthoredAnimator, SceneDataDrivesStatesPoseAndEvents)
{
    AuthoredScene s("anim/swing_scene.json");
    SceneObject& model = *s.engine.scene().Find("/Model");
    auto& animator = model.RequireComponent<Animator>();
    auto& counter = model.RequireComponent<SwingCounter>();
    animator.SetBool("IsAttack", true);
    s.engine.RunFrames(60); // one second: two passes of the half-second swing
    EXPECT_EQ(animator.CurrentStateName(), "Attack");
    EXPECT_EQ(counter.starts, 2);
    EXPECT_NE(model.Find("Arm")->transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(AuthoredHud, ButtonJoystickAndLabelWorkFromSceneData)
{
    AuthoredScene s("input/hud_scene.json");
    Scene& scene = s.engine.scene();
    auto& button = scene.Find("/HUD/Continue")->RequireComponent<Button>();
    EXPECT_EQ(button.ResolveTargetGraphic(), scene.Find("/HUD/Continue/Label")->GetComponent<Text>());
    int clicks = 0;
    button.AddListener([&] { ++clicks; });

    InputModule& input = scene.Module<InputModule>();
    input.PointerDown(1, {640.0f, 520.0f}); // 200 units up from the bottom of a 720 screen
    // Released where it was pressed, so the pair counts as one click.
    input.PointerUp(1, {640.0f, 520.0f});
    EXPECT_EQ(clicks, 1);

    auto& joystick = scene.Find("/HUD/Joystick")->RequireComponent<Joystick>();
    // A second pointer id keeps this drag apart from the finished click. Moving 40 to the right
    // gives 0.5, so full deflection lies at 80.
    input.PointerDown(2, {200.0f, 200.0f});
    input.PointerMove(2, {240.0f, 200.0f});
    EXPECT_FLOAT_EQ(joystick.Horizontal(), 0.5f);
}

} // namespace
} // namespace Ostrel::Platform
