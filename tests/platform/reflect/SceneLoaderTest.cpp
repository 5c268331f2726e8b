/*
 * Checks loading scenes from data files, both a good fixture and a set of broken ones. The good
 * scene goes the whole way through project settings, scene factory and engine, and the test then
 * examines field values, resolved references, shared assets and a template instance with its
 * overrides. The broken ones go straight to SceneLoader and must throw a DataError whose message
 * points to the fault, leaving the scene without objects. Both share the fixture directory and one
 * type registry.
 */
#include "ReflectTestTypes.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/loop/Engine.h"
#include "platform/loop/SceneFactory.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {
namespace {

const std::filesystem::path FixtureRoot = std::filesystem::path(OSTREL_TEST_FIXTURES) / "reflect";

// The registry is built on the first call and then shared as const, so the tests cannot change it
// for one another.
const TypeRegistry& TestTypes()
{
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterReflectTestTypes(r);
        return r;
    }();
    return registry;
}

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(SceneLoader, GoodFixtureThroughTheSceneFactoryReadsEveryField)
{
    const ProjectSettings settings = LoadProjectSettings(FixtureRoot / "project.json");
    Engine engine(settings);
    engine.SetSceneFactory(MakeSceneFactory(FixtureRoot, settings, TestTypes()));
    // The index selects from the project's scene list, where entry 0 is scenes/level.json, hence
    // the name "level" below. The scene is read only after the pending load has been applied.
    engine.LoadScene(0);
    engine.ApplyPendingSceneLoad();
    Scene& scene = engine.scene();
    EXPECT_EQ(scene.buildIndex(), 0);
    EXPECT_EQ(scene.name(), "level");

    SceneObject* level = scene.Find("/Level");
    SceneObject* gate = scene.Find("/Level/Gate");
    SceneObject* tree = scene.Find("/Level/Tree 4");
    SceneObject* player = scene.Find("/Player");
    // Stops the test here if a lookup failed, because the lines below dereference these pointers.
    ASSERT_TRUE(level && gate && tree && player);
    EXPECT_EQ(level->layer(), settings.LayerIndex("Ground"));
    EXPECT_EQ(gate->tag(), "Building");
    EXPECT_TRUE(Near(gate->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(gate->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(gate->transform().localScale(), {2, 2, 2}));

    const ProbeComponent& p = gate->RequireComponent<ProbeComponent>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    // Above the largest 32-bit signed value, 2147483647, so reading it through an int would fail.
    EXPECT_EQ(p.mask, 4000000000u);
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would give
    // 9007199254740992.
    EXPECT_EQ(p.big, 9007199254740993LL);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_DOUBLE_EQ(p.precise, 0.125);
    EXPECT_EQ(p.label, "gate");
    EXPECT_EQ(p.size, glm::vec2(1, 2));
    EXPECT_EQ(p.offset, glm::vec3(1, 2, 3));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(p.weights, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f), 1e-6f)));
    EXPECT_TRUE(Near(p.turn * glm::vec3(0, 0, 1), {1, 0, 0})); // a yaw of 90 degrees faces +X
    EXPECT_EQ(p.tint, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(p.kind, Resource::stone);
    EXPECT_EQ(p.cost.resource, Resource::gold);
    EXPECT_EQ(p.cost.amount, 3);
    EXPECT_EQ(p.curve, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    ASSERT_EQ(p.costs.size(), 2u);
    EXPECT_EQ(p.costs[1].resource, Resource::stone);
    EXPECT_EQ(p.costs[1].amount, 2);
    EXPECT_EQ(p.stock, (std::map<Resource, int>{{Resource::wood, 4}, {Resource::gold, 6}}));
    // JSON object keys are text, so "10" has to be converted to the integer key.
    EXPECT_EQ(p.table, (std::map<int, float>{{10, 1.5f}}));

    // Absolute, relative and parent-relative paths, and a path into the template instance.
    EXPECT_EQ(p.target.Get(), tree);
    EXPECT_EQ(p.anchor.Get(), &gate->Find("Label/Text")->transform());
    // The peer lies inside the template instance, so it can be resolved only once that instance
    // has been built.
    EXPECT_EQ(p.peer.Get(), tree->GetComponent<ProbeComponent>());
    ASSERT_EQ(p.parts.size(), 2u);
    EXPECT_EQ(p.parts[0].Get(), &gate->Find("Label")->transform());
    EXPECT_EQ(p.parts[1].Get(), &tree->Find("Canopy")->transform());

    // Assets, loaded once, referring to each other.
    ASSERT_TRUE(p.config);
    EXPECT_EQ(p.config->path(), "config/probe.json");
    EXPECT_FLOAT_EQ(p.config->speed, 4.5f);
    EXPECT_EQ(p.config->costs.at(0).resource, Resource::stone);
    ASSERT_TRUE(p.config->next);
    EXPECT_EQ(p.config->next->title, "next");
    // The two assets refer to each other, and following the circle must lead back to the same
    // object rather than to a second copy.
    EXPECT_EQ(p.config->next->next.Get(), p.config.Get());

    // A reference to a template gives its root, kept outside the scene.
    ASSERT_TRUE(p.prefab);
    EXPECT_EQ(p.prefab->name(), "Tree");
    EXPECT_EQ(p.prefab->scene(), nullptr);

    // A component on a later root, disabled in the file.
    const LinkComponent& link = gate->RequireComponent<LinkComponent>();
    EXPECT_FALSE(link.enabled());
    // The player is under a different root from the gate, so the reference crosses from one tree
    // of the file to another.
    EXPECT_EQ(link.root.Get(), player);
    EXPECT_EQ(link.outside.Get(), &player->transform());
    // Objects wake once the whole file is in the scene, with the engine attached.
    EXPECT_TRUE(link.playerFoundAtAwake);
    EXPECT_TRUE(link.engineAtAwake);

    // The instance: template values, overrides, and template-internal references pointing into the
    // instance rather than into the template.
    EXPECT_EQ(tree->tag(), "Tree");
    EXPECT_EQ(tree->layer(), settings.LayerIndex("Resource"));
    EXPECT_TRUE(Near(tree->transform().localPosition(), {10, 0, 0}));
    const ProbeComponent& t = tree->RequireComponent<ProbeComponent>();
    // The instance overrides the count to 10, while the template is checked at the end to still
    // hold 5.
    EXPECT_EQ(t.count, 10);
    EXPECT_EQ(t.label, "tree");
    SceneObject* canopy = tree->Find("Canopy");
    SceneObject* leaves = tree->Find("Canopy/Leaves");
    ASSERT_TRUE(canopy && leaves);
    // The override switches off only the instance's canopy; Leaves below it must still be found by
    // path.
    EXPECT_FALSE(canopy->activeSelf());
    EXPECT_EQ(t.anchor.Get(), &canopy->transform());
    EXPECT_EQ(t.peer.Get(), leaves->GetComponent<ProbeComponent>());
    EXPECT_EQ(leaves->RequireComponent<ProbeComponent>().label, "autumn");
    // A reference from deep in the template back to its root must lead to this instance's root.
    EXPECT_EQ(leaves->RequireComponent<ProbeComponent>().target.Get(), tree);
    ASSERT_TRUE(t.prefab);
    EXPECT_EQ(t.prefab->name(), "Wood Piece");
    // ...and the template itself is untouched.
    EXPECT_EQ(p.prefab->RequireComponent<ProbeComponent>().count, 5);
    EXPECT_TRUE(p.prefab->Find("Canopy")->activeSelf());
}

// A case passes when each of its fragments occurs somewhere in the error message, so the full
// wording need not be repeated here.
struct BadCase {
    const char* name;
    const char* file;
    std::vector<std::string> fragments;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFixture : public testing::TestWithParam<BadCase> {};

TEST_P(BadFixture, FailsAtLoadNamingFileObjectAndField)
{
    const BadCase& c = GetParam();
    const ProjectSettings settings = LoadProjectSettings(FixtureRoot / "project.json");
    // Both libraries are created anew for each case, so an asset or template cached by one cannot
    // affect another.
    AssetLibrary assets(FixtureRoot, TestTypes());
    TemplateLibrary templates(FixtureRoot / "templates", assets, settings, TestTypes());
    Scene scene(settings);
    try {
        SceneLoader(assets, templates, TestTypes()).Load(FixtureRoot / c.file, scene);
        // FAIL records the failure and returns from the test, so the check on the scene's roots
        // below is skipped. An exception of another type than DataError is not caught here and
        // fails the test through GoogleTest.
        FAIL() << c.file << " loaded without error";
    } catch (const DataError& error) {
        const std::string message = error.what();
        for (const std::string& fragment : c.fragments) EXPECT_NE(message.find(fragment), std::string::npos) << message;
    }
    // The errors arise at different stages, from parsing to resolving references and overrides,
    // and in none of these cases may objects read earlier remain in the scene.
    EXPECT_TRUE(scene.roots().empty()) << "a failed load must leave the scene untouched";
}

// The fragments pin down the file, the object path and the field, with the index for a list entry,
// as in ProbeComponent.costs[1].resource. A fault in an asset or a template must name that file,
// for example bad/broken_config.json, rather than the scene that led to it. Where a case has
// several fragments, the wording between them is left free.
INSTANTIATE_TEST_SUITE_P(
    SceneLoader, BadFixture,
    testing::ValuesIn(std::vector<BadCase>{
        {"MalformedJson", "bad/malformed.json", {"bad/malformed.json: line 4, column 19: malformed JSON"}},
        {"UnknownComponentType", "bad/unknown_component.json",
         {"bad/unknown_component.json: /Level/Thing: unknown component type \"NopeComponent\""}},
        {"UnknownField", "bad/unknown_field.json", {"/Level/Thing: ProbeComponent.speeed: unknown field", "known: flag, count"}},
        {"WrongType", "bad/wrong_type.json",
         {"bad/wrong_type.json: /Level/Tree 4: ProbeComponent.speed: expected a number, got \"ten\""}},
        {"WrongTypeInsideAList", "bad/nested_wrong_type.json",
         {"/Level/Thing: ProbeComponent.costs[1].resource: expected one of \"wood\", \"stone\", \"gold\", got \"plank\""}},
        {"ReferenceToNothing", "bad/missing_ref.json",
         {"/Level/Gate: ProbeComponent.target: no object at \"/Level/Fence 9\"", "/Level has no object named \"Fence 9\""}},
        {"AmbiguousPath", "bad/ambiguous_ref.json",
         {"/Level/Gate: ProbeComponent.anchor:", "is ambiguous: /Level has 2 objects named \"Fence 3\""}},
        {"UnknownTag", "bad/unknown_tag.json", {"bad/unknown_tag.json: /Level/Tree: unknown tag \"Tre\""}},
        {"UnknownLayer", "bad/unknown_layer.json", {"/Level/Tree: unknown layer \"Grund\""}},
        {"UnknownTemplate", "bad/bad_template.json", {"/Level/Treee 1: no template \"Treee\"", "templates/Treee.json"}},
        {"OverrideOfMissingChild", "bad/bad_override_path.json",
         {"/Level/Tree 4: overrides.\"Canopy/Leafs:ProbeComponent\": no object at \"Canopy/Leafs\""}},
        {"OverrideOfMissingComponent", "bad/bad_override_component.json",
         {"/Level/Tree 4: overrides.\"Canopy:LinkComponent\": /Level/Tree 4/Canopy has no LinkComponent component"}},
        {"BadAssetFile", "bad/bad_asset.json", {"bad/broken_config.json: TestConfig.speed: expected a number, got \"fast\""}},
        {"ReferenceOfTheWrongKind", "bad/wrong_ref_kind.json",
         {"/Level/Gate: ProbeComponent.peer: \"asset:config/probe.json\" is a TestConfig, the field needs a ProbeComponent"}},
        {"TemplateInstancedInsideItself", "bad/template_cycle.json",
         {"templates/Loop.json: /Loop/Inner: template \"Loop\" is instanced inside itself"}},
    }),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform::Testing
