/*
 * Builds state dumps by hand, reads each into a GameView and checks the input events a new Pilot
 * answers with. The helpers give a plain daytime state and its objects, and each case merges in
 * only what it needs to differ. The table of decisions looks at where the pilot walks first, or
 * whether it has finished. The last two tests place the character right at the exchange or the
 * forge and look at the buttons it presses.
 */
#include "autopilot/GameView.h"
#include "autopilot/Pilot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// The pilot's first decision on small states, written as the state dump would show them.
namespace Ostrel::Autopilot {
namespace {

using Json = nlohmann::ordered_json;
using Platform::InputEvent;

// The base state is day 1 in daylight, with the character at the origin, in full health and with
// nothing gathered. `extra` is merged field by field, so {"record": {"woods": {"count": 20}}}
// changes the wood and leaves stones and gold at 0. An array in `extra` would replace the old one
// whole.
Json Dump(Json objects, Json extra = Json::object())
{
    Json dump = {{"state", "Game"},
                 {"player", {{"position", {0.0, 0.0, 0.0}}, {"health", 100.0}, {"alive", true}}},
                 {"record", {{"woods", {{"count", 0}}}, {"stones", {{"count", 0}}}, {"gold", {{"count", 0}}}, {"playerMaxHealth", 100.0}}},
                 {"clock", {{"day", 1}, {"isDay", true}}},
                 {"objects", std::move(objects)}};
    dump.merge_patch(extra);
    return dump;
}

// Ids repeat between types in the cases below: a stone and a wood node can both be 0.
Json Node(int id, const char* type, double x, double z)
{
    return {{"kind", "resource"}, {"id", id}, {"type", type}, {"position", {x, 0.0, z}}, {"active", true}, {"enemy", false}};
}

// By default the site is available and still to be built. `extra` adds what only some cases need,
// such as the pad to stand on and the resources still owed.
Json Site(const char* kind, int id, double x, double z, bool built = false, Json extra = Json::object())
{
    Json site = {{"kind", kind}, {"id", id}, {"builded", built}, {"available", true}, {"health", 100.0}, {"position", {x, 0.0, z}}};
    site.merge_patch(extra);
    return site;
}

Json Exchange(const char* resource, double x, double z)
{
    return {{"kind", "convertZone"}, {"id", 0}, {"resource", resource}, {"position", {x, 0.0, z}}};
}

Json Forge(double x, double z) { return {{"kind", "upgradeZone"}, {"id", 0}, {"position", {x, 0.0, z}}}; }

// The forge's prices as the "upgrades" part shows them.
Json Prices(double armor, double sword, double axe, double pick)
{
    return {{"armor", {{"price", armor}}}, {"sword", {{"price", sword}}}, {"axe", {{"price", axe}}}, {"pick", {{"price", pick}}}};
}

struct Decision {
    const char* name;
    Json dump;
    // Also gets the pilot, because the finish case has to ask it whether play is over.
    std::function<void(const std::vector<InputEvent>&, const Pilot&)> check;
};

// The walk has to be the last event of the decision. `target` holds world x and z, so its y is the
// dump's third coordinate. The cases allow 1.5 around nodes and the enemy at the fence, so the
// pilot may stop beside them, and 0.1 where it should go to one spot.
void ExpectWalkNear(const std::vector<InputEvent>& events, glm::vec2 target, float within)
{
    ASSERT_FALSE(events.empty());
    const InputEvent& walk = events.back();
    ASSERT_EQ(walk.kind, InputEvent::Kind::WalkTo);
    EXPECT_LE(glm::length(walk.vector - target), within) << walk.vector.x << ", " << walk.vector.y;
}

// The objects are placed so that a wrong choice lands well outside the tolerance: in the first row
// the nearer wood is 13 units from the one under the arrow. The amounts decide the later rows.
// With 12 gold and a first axe at 10, the pilot goes to the forge before it pays for the tower.
// Once the record has an axe and a pick, the tower's 5 gold is kept back, the 7 left can't buy the
// armor or sword at 10, and the pilot gathers wood.
const Decision decisions[] = {
    {"TutorialArrowOverANodeMinesThatNode",
     Dump({Node(0, "wood", 3, 0), Node(1, "wood", -10, 0), {{"kind", "tutorArrow"}, {"step", 0}, {"position", {-10.0, 2.0, 0.0}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {-10.0f, 0.0f}, 1.5f); }},
    {"WoodInHandGoesToTheOpenFence",
     Dump({Node(0, "wood", 3, 0), Site("fence", 0, 0, 12)}, {{"record", {{"woods", {{"count", 20}}}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {0.0f, 12.0f}, 0.1f); }},
    {"NoWoodForTheFenceGathersWoodFirst",
     Dump({Node(0, "stone", 2, 0), Node(0, "wood", 6, 0), Site("fence", 0, 0, 12)}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {6.0f, 0.0f}, 1.5f); }},
    {"TowerShortOfGoldTakesSpareWoodToTheExchange",
     Dump({Node(0, "wood", 3, 0), Site("tower", 0, 0, 12), {{"kind", "convertZone"}, {"id", 0}, {"resource", "wood"}, {"position", {-8.0, 0.0, 0.0}}}},
          {{"record", {{"woods", {{"count", 40}}}, {"stones", {{"count", 20}}}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {-8.0f, 0.0f}, 0.1f); }},
    {"AtNightANearEnemyIsFought",
     Dump({Node(0, "wood", 3, 0), {{"kind", "enemy"}, {"id", 4}, {"type", "wood"}, {"position", {5.0, 0.0, 5.0}}, {"health", 30}}},
          {{"clock", {{"isDay", false}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {5.0f, 5.0f}, 0.1f); }},
    {"AtNightAnEnemyAtAStandingFenceIsFoughtFarFromTheCharacter",
     Dump({Node(0, "wood", 3, 0), Site("fence", 0, 0, 30, true),
           {{"kind", "enemy"}, {"id", 4}, {"type", "wood"}, {"position", {1.0, 0.0, 32.0}}, {"health", 30}}},
          {{"clock", {{"isDay", false}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {1.0f, 32.0f}, 1.5f); }},
    {"HurtAtNightFallsBackToABuiltTower",
     Dump({{{"kind", "enemy"}, {"id", 4}, {"type", "wood"}, {"position", {5.0, 0.0, 5.0}}, {"health", 30}}, Site("tower", 1, -9, -9, true)},
          {{"clock", {{"isDay", false}}}, {"player", {{"health", 20.0}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {-9.0f, -9.0f}, 0.1f); }},
    {"EveryZoneOpenWalksIntoThePortal",
     Dump({Site("fence", 0, 0, 12), {{"kind", "zone"}, {"id", 0}, {"unlocked", true}, {"position", {20.0, 0.0, 0.0}}},
           {{"kind", "portal"}, {"position", {0.0, 0.0, -20.0}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {0.0f, -20.0f}, 0.1f); }},
    {"AFenceIsBuiltFromItsPad",
     Dump({Node(0, "wood", 3, 0), Site("fence", 0, 0, 12, false, {{"pad", {0.0, 0.0, 9.3}}, {"needs", {{"wood", 8}}}})},
          {{"record", {{"woods", {{"count", 8}}}}}}),
     // On the pad's side, just inside its near edge.
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {0.0f, 10.4f}, 0.1f); }},
    {"ATowerShortOnlyOfGoldTakesWhatItHoldsThereFirst",
     Dump({Node(0, "stone", 3, 0), Site("tower", 0, 0, 12, false, {{"pad", {0.0, 0.0, 12.0}}, {"needs", {{"stone", 30}, {"gold", 20}}}}),
           Exchange("stone", -8, 0)},
          {{"record", {{"stones", {{"count", 20}}}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {0.0f, 12.0f}, 0.1f); }},
    {"StoneTheTowerNoLongerNeedsIsSoldForItsGold",
     Dump({Node(0, "stone", 3, 0), Site("tower", 0, 0, 12, false, {{"needs", {{"stone", 0}, {"gold", 20}}}}), Exchange("stone", -8, 0),
           Exchange("wood", 8, 0)},
          {{"record", {{"stones", {{"count", 20}}}}}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {-8.0f, 0.0f}, 0.1f); }},
    {"AFirstAxeComesBeforeTheTowersGold",
     Dump({Node(0, "wood", 3, 0), Site("tower", 0, 0, 12, false, {{"needs", {{"gold", 20}}}}), Forge(5, -5)},
          {{"record", {{"gold", {{"count", 12}}}}}, {"upgrades", Prices(10, 10, 10, 10)}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {5.0f, -5.0f}, 0.1f); }},
    {"LaterUpgradesWaitForGoldTheTowerLeaves",
     Dump({Node(0, "wood", 3, 0), Site("tower", 0, 0, 12, false, {{"needs", {{"wood", 5}, {"gold", 5}}}}), Forge(-5, -5)},
          {{"record", {{"gold", {{"count", 12}}}, {"axe", {{"level", 0}}}, {"pick", {{"level", 0}}}}}, {"upgrades", Prices(10, 10, 30, 30)}}),
     [](const auto& events, const Pilot&) { ExpectWalkNear(events, {3.0f, 0.0f}, 1.5f); }},
    {"TheFinishScreenEndsThePlay", Dump(Json::array(), {{"state", "Finish"}}),
     [](const auto& events, const Pilot& pilot) {
         // No walk is expected here, so this row can't use ExpectWalkNear, which fails on an empty
         // list.
         EXPECT_TRUE(pilot.finished());
         EXPECT_TRUE(events.empty());
     }},
};

class PilotDecision : public ::testing::TestWithParam<Decision> {};

TEST_P(PilotDecision, FirstMoveFitsTheState)
{
    // A new pilot for each case, so the decision can't depend on what an earlier state left in it.
    Pilot pilot;
    const GameView view = GameView::From(GetParam().dump);
    const std::vector<InputEvent> events = pilot.Decide(view, 1.0);
    GetParam().check(events, pilot);
}

// The suite is filled from the table, so a new row there becomes a test without further code.
INSTANTIATE_TEST_SUITE_P(Pilot, PilotDecision, ::testing::ValuesIn(decisions),
                         [](const auto& info) { return std::string(info.param.name); });

// At the exchange the pilot presses the wood offer, and not more often than once a second.
TEST(Pilot, PressesTheOfferOnceASecondAtTheExchange)
{
    // One pilot for the whole loop: the pause between presses can only hold if it is remembered
    // from one decision to the next.
    Pilot pilot;
    // The exchange lies at the origin, where the character stands, so the pilot is there from the
    // first decision. The dump never changes, so the wood stays at 40 and the offer stays worth
    // pressing.
    Json dump = Dump({Site("tower", 0, 0, 12), {{"kind", "convertZone"}, {"id", 0}, {"resource", "wood"}, {"position", {0.0, 0.0, 0.0}}}},
                     {{"record", {{"woods", {{"count", 40}}}, {"stones", {{"count", 20}}}}}});
    std::vector<InputEvent> presses;
    // The decisions run from 1.0 to just under 2.6 seconds, at the pilot's own pace. That leaves
    // room for a press at about 1.0 and another at about 2.0, but not for a third a second later.
    for (double t = 1.0; t < 2.6; t += Pilot::DecisionInterval)
        for (const InputEvent& event : pilot.Decide(GameView::From(dump), t))
            if (event.kind == InputEvent::Kind::WorldButton) presses.push_back(event);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].name, "convertWoodToGold");
    // Measured between the times the events carry, not between the calls that returned them.
    EXPECT_GE(presses[1].at - presses[0].at, 1.0);
}

// At the forge the pilot presses the upgrade it came for: the cheapest, the axe before the sword.
TEST(Pilot, AtTheForgePressesTheUpgradeItCameFor)
{
    Pilot pilot;
    // With 12 gold, the armor, sword and axe at 10 are within reach and the pick at 20 is not.
    // Three prices tie for the cheapest, so the expected axe also tests the order among equals.
    const Json dump = Dump({Forge(0, 0)}, {{"record", {{"gold", {{"count", 12}}}}}, {"upgrades", Prices(10, 10, 10, 20)}});
    std::vector<InputEvent> presses;
    // Only button presses are collected, so other events in the same decision don't count.
    for (const InputEvent& event : pilot.Decide(GameView::From(dump), 1.0))
        if (event.kind == InputEvent::Kind::WorldButton) presses.push_back(event);
    // One decision presses one upgrade. The check also guards presses[0], as an empty list ends
    // the test here.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].name, "upgradeAxe");
}

} // namespace
} // namespace Ostrel::Autopilot
