/*
 * Puts objects between the main camera and the character for set times and checks when
 * PlayerVisibleSystem switches its look, then what the switch does to materials, layers and the
 * two cameras. The table cases look only at the active flag after a series of spells. The look
 * cases record colours and the camera mask first, switch on and off again, and compare with what
 * they recorded.
 */
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerVisibleSystem.h"
#include "progression/RunTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The see-through character on the run fixture: the main camera looks at the character from
// above and behind; a wall, a tree and a trigger volume can be switched on between them.
namespace Ostrel::Testing {
namespace {

const char* const SystemPath = "/States/Game/VisibilitySystems/PlayerVisibleSystem";

// One stretch of time with one thing in the line of sight; the spells of a case run back to back
// in the same scene, so time counted in one can carry over into the next.
struct Spell {
    const char* between; // "Wall", "Tree", "Zone" or "" for a clear sight
    float seconds;
};

struct SightCase {
    const char* name;
    std::vector<Spell> spells;
    bool seeThrough;
};

// The delay lies between 0.25 s, which is too short, and 0.35 s, which is enough. With the tree,
// 0.2 + 0.15 = 0.35 s of wall turns the look on, which it could not if the tree had reset the
// count. In the glimpse case the clear spells add up to 0.4 s, yet the look stays on, because the
// wall between them starts that count again.
const SightCase SightCases[] = {
    {"AWallForLessThanTheDelayChangesNothing", {{"Wall", 0.25f}, {"", 0.2f}}, false},
    {"AWallForLongerTurnsTheLookOn", {{"Wall", 0.35f}}, true},
    {"ATreeInBetweenPausesTheCountWithoutResetting", {{"Wall", 0.2f}, {"Tree", 0.5f}, {"Wall", 0.15f}}, true},
    {"ASightClearAgainForTheDelayTurnsItOff", {{"Wall", 0.4f}, {"", 0.35f}}, false},
    {"AShortGlimpseKeepsItOn", {{"Wall", 0.4f}, {"", 0.2f}, {"Wall", 0.2f}, {"", 0.2f}}, true},
    {"ATriggerVolumeIsNotScenery", {{"Zone", 1.0f}}, false},
};

class SeeThrough : public ::testing::TestWithParam<SightCase> {};

TEST_P(SeeThrough, FollowsWhatTheLineOfSightHitsForLongEnough)
{
    const SightCase& c = GetParam();
    RunTestScene s;
    s.Frames(2);
    for (const Spell& spell : c.spells) {
        // Sets all three objects for every spell, so the one from the spell before is switched off
        // and at most one is active.
        for (const char* name : {"Wall", "Tree", "Zone"})
            s.Object(std::string("/Level/") + name).SetActive(std::string(spell.between) == name);
        s.Seconds(spell.seconds);
    }
    EXPECT_EQ(s.Get<PlayerVisibleSystem>(SystemPath).active, c.seeThrough);
}

INSTANTIATE_TEST_SUITE_P(Sight, SeeThrough, ::testing::ValuesIn(SightCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SeeThroughLook, DrawsTheWholeModelInTheHiddenLookOnTheOverlayAndGivesEachPartItsOwnBack)
{
    RunTestScene s;
    s.Frames(2);
    auto& system = s.Get<PlayerVisibleSystem>(SystemPath);
    auto& main = s.Get<Platform::Camera>("/Main Camera");
    auto& overlay = s.Get<Platform::Camera>("/Main Camera/Player Camera");
    const auto renderers = s.Object("/Player/Model").GetComponentsInChildren<Platform::MeshRenderer>(true);
    ASSERT_GT(renderers.size(), 5u);
    // Kept in the order of renderers, because the last loop compares by index and the parts may
    // differ in colour.
    std::vector<Platform::Color> own;
    for (const auto* r : renderers) own.push_back(r->material.color);
    EXPECT_EQ(overlay.cullingMask, 0u) << "the scene starts in the normal look";
    // Remembered as a whole, so switching back has to restore the full mask and not just add the
    // character's layer.
    const unsigned normalMask = main.cullingMask;

    s.Object("/Level/Wall").SetActive(true);
    s.Seconds(0.4f);
    ASSERT_TRUE(system.active);
    // Build receives a player entry that already has "alive"; the system has to add its own key
    // after it and leave the first one in place.
    EXPECT_EQ(s.stateDump().Build({{"player", {{"alive", true}}}})["player"],
              (nlohmann::ordered_json{{"alive", true}, {"seeThrough", true}}));
    EXPECT_EQ(overlay.cullingMask, system.playerLayer);
    EXPECT_EQ(main.cullingMask & system.playerLayer, 0u) << "the main camera still draws the character";
    for (const auto* r : renderers) {
        EXPECT_EQ(r->material.color, system.hiddenMat.color) << r->sceneObject().Path();
        // The layer is a bit index while playerLayer is a mask, hence the shift.
        EXPECT_TRUE(system.playerLayer & (1u << r->sceneObject().layer())) << r->sceneObject().Path() << " is not on the player's layer";
    }

    s.Object("/Level/Wall").SetActive(false);
    s.Seconds(0.4f);
    ASSERT_FALSE(system.active);
    EXPECT_EQ(overlay.cullingMask, 0u);
    EXPECT_EQ(main.cullingMask, normalMask);
    for (std::size_t i = 0; i < renderers.size(); ++i)
        EXPECT_EQ(renderers[i]->material.color, own[i]) << renderers[i]->sceneObject().Path();
}

TEST(SeeThroughLook, TheOverlayProjectsAsTheMainCameraDoesAfterItWasAdapted)
{
    RunTestScene s;
    s.Frames(2);
    auto& main = s.Get<Platform::Camera>("/Main Camera");
    auto& overlay = s.Get<Platform::Camera>("/Main Camera/Player Camera");
    // What a camera installer does on a tall phone screen.
    main.fieldOfView = 71.5f;
    overlay.fieldOfView = 60.0f;
    // The two fields of view differ on purpose and no frame runs in between, so the matrices can
    // agree only if the overlay works from the main camera's values at the moment it is asked.
    const glm::mat4 a = main.projectionMatrix();
    const glm::mat4 b = overlay.projectionMatrix();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(a[col][row], b[col][row]) << col << "," << row;
}

} // namespace
} // namespace Ostrel::Testing
