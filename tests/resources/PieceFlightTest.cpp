/*
 * Follows resource pieces from launch to landing while their target moves. Tree hits and enemy
 * loot launch pieces as the player walks, and the backpack's position is noted for each frame.
 * Afterwards the probe journal gives each piece's birth, death and last position, which are
 * compared with the flight time and with the backpack at that moment. The last checks make sure
 * that neither the system nor the scene still holds a piece.
 */
#include "framework/Bootstrap.h"
#include "platform/loop/Clock.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ResourceScene.h"
#include "resources/ResourceTestTypes.h"
#include "world/ResourceComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Ostrel::Testing {
namespace {

// Counts the object itself and then its children recursively, so a piece is found at whatever
// depth it hangs.
int CountNamed(const Platform::SceneObject& object, const std::string& name)
{
    int count = object.name() == name ? 1 : 0;
    for (const auto& child : object.children()) count += CountNamed(*child, name);
    return count;
}

int PiecesInScene(Platform::Scene& scene)
{
    int count = 0;
    for (const auto& root : scene.roots()) count += CountNamed(*root, "Wood Piece") + CountNamed(*root, "Stone Piece");
    return count;
}

// Hits and enemy loot in quick succession while the player walks away: every piece homes into
// the moving backpack and is gone a flight time (plus at most one frame) after it was launched.
TEST(PieceFlight, EveryPieceLandsInTheMovingBackpackOnTimeAndIsDestroyed)
{
    ResourceScene fixture;
    fixture.Frames(1);
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    auto& tree = fixture.Get<ResourceComponent>("/Tree");
    Platform::Transform& player = fixture.Object("/Player").transform();
    Platform::Transform& backpack = fixture.Object("/Player/Backpack").transform();
    PlayerData& record = fixture.Player();

    // Where the backpack was as each frame ended, by the game time of that frame.
    std::map<float, glm::vec3> backpackAt;
    // The player moves before the frame and the backpack is noted after it, under that frame's
    // clock time. A probe's diedTime comes from the same clock, which is what makes the two
    // comparable.
    auto runFrame = [&] {
        player.SetPosition(player.position() + glm::vec3(3.0f * ResourceScene::FrameTime, 0.0f, 0.0f));
        fixture.Frames(1);
        backpackAt[Platform::Time::time()] = backpack.position();
    };
    // Finds the first noted frame not earlier than the time, less a small tolerance: for 0.5 the
    // search starts at 0.4999, so a key a rounding error below 0.5 still matches. The time must
    // not lie after the last noted frame.
    auto backpackWhen = [&](float time) { return backpackAt.lower_bound(time - 1e-4f)->second; };

    for (int hit = 0; hit < 5; ++hit) {
        system.ExtractResource(tree, *record.axe, *record.woods);
        for (int i = 0; i < 6; ++i) runFrame();
    }
    system.ExtractResourceInEnemy(6, EResources::stone, glm::vec3(2.0f, 0.0f, 0.0f));
    const float flight = ResourceExtractSystem::PieceFlightTime + ResourceExtractSystem::PieceHomingTime;
    // The cast drops the fraction of a frame, so three more are added: a flight of 40.6 frames
    // would run 43.
    for (int i = 0; i < static_cast<int>(flight / ResourceScene::FrameTime) + 3; ++i) runFrame();

    int pieces = 0;
    for (const DestroyProbe::Entry& e : DestroyProbe::Journal()) {
        if (e.name != "Wood Piece" && e.name != "Stone Piece") continue;
        ++pieces;
        // Stops the test here for a living piece, whose diedTime of -1 would otherwise be looked
        // up as a frame time.
        ASSERT_GE(e.diedTime, 0.0f) << e.name << " launched at " << e.bornTime << " is still alive";
        EXPECT_LE(e.diedTime - e.bornTime, flight + ResourceScene::FrameTime + 1e-4f) << e.name << " at " << e.bornTime;
        EXPECT_GE(e.diedTime - e.bornTime, flight - ResourceScene::FrameTime - 1e-4f) << e.name << " at " << e.bornTime;
        const glm::vec3 target = backpackWhen(e.diedTime);
        EXPECT_LT(glm::length(e.diedAt - target), 1e-3f)
            << e.name << " launched at " << e.bornTime << " ended " << glm::length(e.diedAt - target) << " m from the backpack";
    }
    // Five hits of 2 wood each make the 10.
    EXPECT_EQ(pieces, 10 + 6) << "a tree of 10 and a loot of 6";
    EXPECT_EQ(system.PiecesAlive(), 0);
    EXPECT_EQ(PiecesInScene(fixture.scene()), 0);
}

} // namespace
} // namespace Ostrel::Testing
