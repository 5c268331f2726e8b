/*
 * Plays the economy, health and zone rules on the real level in a headless session. Each test
 * edits the player's record, moves the character or makes hits, calls the system or sends the
 * signal a press or a built fence would, lets frames run and then checks record, scene and labels.
 * Start() doubles as a restart: the save folder outlives the session, so what comes back
 * afterwards is what was really saved. Triggers and tweens advance only with frames, so many
 * checks come after Frames() or Seconds().
 */
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "buildings/UnlockZoneSystem.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "data/signals/UnlockZoneSignal.h"
#include "framework/Bootstrap.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/PlayerHealthSystem.h"
#include "progression/PlayerUpgradeSystem.h"
#include "resources/ConvertResourcesSystem.h"
#include "resources/ConvertStonesSubSystem.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"
#include "world/LockZoneComponent.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The economy on the real level, in process: the character is put on the exchanges and the forge
// (as a walk there would), enemies' hits are made by hand, and a zone is opened by the signal its
// fence sends once built.
namespace Ostrel::Testing {
namespace {

// Fixed steps make the waits below the same number of frames on any machine.
constexpr float FrameTime = 1.0f / 60.0f;
// Scene paths; the tests append the names of child objects to them, so renaming objects in the
// level breaks the lookups.
constexpr const char* StoneExchange = "/Level/Exchanges/Stone Exchange";
constexpr const char* Forge = "/Level/Forge";

class EconomyLevel : public ::testing::Test {
protected:
    void Start()
    {
        // The old session must be gone before the new one opens the same save folder; plain
        // assignment would build the new one first.
        session.reset();
        App::Options options;
        options.headless = true;
        options.saveDir = (folder.Path() / "data").string();
        session = std::make_unique<App::GameSession>(options, false);
        // Gives the new session two frames to start up before a test touches the record or the
        // level.
        Frames(2);
    }
    void SetUp() override { Start(); }
    void TearDown() override { session.reset(); }

    Platform::Scene& scene() { return session->engine().scene(); }
    void Frames(int count) { session->engine().RunFrames(count, FrameTime); }
    // Rounds a part frame up, so a wait is not cut short: 0.5 s gives 30 frames, and 0.51 s, or
    // 30.6 frames, gives 31. The 0.999 instead of 1 keeps a whole number of frames from gaining
    // one more.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.999f)); }
    // Asked for anew at each call, so after Start() it gives the loaded record; do not keep the
    // reference across a restart.
    PlayerData& Record() { return Bootstrap::PlayerDataRecord(); }
    GameData& Game() { return Bootstrap::GameDataRecord(); }
    Platform::SceneObject& Object(const std::string& path)
    {
        // A wrong path throws, which gtest reports as a failure of this test, instead of crashing
        // on a null pointer further on.
        Platform::SceneObject* found = scene().Find(path);
        if (!found) throw std::runtime_error("the level has no " + path);
        return *found;
    }
    Platform::Transform& Character() { return *Game().player; }
    std::string LastCue()
    {
        // An empty list gives an empty string, so a comparison with a cue name fails cleanly when
        // nothing has played.
        const auto& played = session->audio().played();
        return played.empty() ? std::string() : played.back().cue;
    }

    // Where a walk onto the zone would end: its trigger volume's centre.
    void StandOn(const std::string& zone)
    {
        Place(Object(zone + "/Trigger").transform().position());
    }
    void Place(glm::vec3 where)
    {
        Character().SetPosition(where);
        // Without this the body would keep the speed it had and drift off the spot during the
        // frames below.
        if (auto* body = Character().sceneObject().GetComponent<Platform::Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
        // Moving the transform reports nothing by itself; the physics needs a few frames to notice
        // which zones were entered or left.
        Frames(3);
    }

    // An enemy's weapon touching the character: what the trigger listener reports.
    Platform::SceneObject& Enemy(float damage)
    {
        // The component, its damage and the animator are all set while the object sleeps, so the
        // enemy first wakes with everything in place.
        Platform::SceneObject& enemy = scene().CreateObject("Test Enemy");
        enemy.SetActive(false); // wakes once its animator has a controller
        auto& component = enemy.AddComponent<EnemyComponent>();
        component.attackDamage = damage;
        auto& animator = enemy.AddComponent<Platform::Animator>();
        // The revival test reads this parameter to see whether the enemy was set walking again.
        animator.controller.parameters.push_back({"IsMoving", Platform::AnimatorParameterType::Bool, false});
        animator.controller.layers.push_back({"Base", 1.0f, "", {{"Idle", "", 1.0f}}, {}});
        component.animator = &animator;
        enemy.SetActive(true);
        // The weapon is a child of the enemy, because a hit passes only the weapon's transform and
        // the damage belongs to the enemy above it. Hit() finds it by this name.
        Platform::SceneObject& weapon = scene().CreateObject("Weapon", &enemy);
        weapons.push_back(&weapon);
        Frames(1);
        return enemy;
    }
    void Hit(Platform::SceneObject& enemy)
    {
        // Calls the health system directly, so a hit lands at once and does not depend on
        // colliders or on where the enemy stands.
        Bootstrap::GetSystem<PlayerHealthSystem>().TakeDamage(enemy.Find("Weapon")->transform());
    }
    int DeathEffects()
    {
        int count = 0;
        // The name only has to begin with "Player Death". Effects already asked to go are skipped,
        // since a destroyed object may stay listed for a while.
        for (const auto& root : scene().roots())
            if (root->name().rfind("Player Death", 0) == 0 && !root->IsDestroyRequested()) ++count;
        return count;
    }

    Platform::Testing::TempFolder folder;
    std::unique_ptr<App::GameSession> session;
    std::vector<Platform::Ref<Platform::SceneObject>> weapons;
};

// ---- Conversion -------------------------------------------------------------------------------

TEST_F(EconomyLevel, TheStoneExchangeOpensOnEntryAndConvertsAtAPress)
{
    // 37 is odd on purpose, so half of it has to be rounded: 18.5 becomes 18.
    Record().stones->count = 37.0f;
    Record().gold->count = 0.0f;
    StandOn(StoneExchange);
    auto& stones = Bootstrap::GetSystem<ConvertStonesSubSystem>();
    ASSERT_TRUE(stones.ZoneOpen());
    // The offers of the level's halves and wholes at 0.2 gold a stone.
    EXPECT_EQ(stones.Offer(1), (ConversionOffer{18, 4}));
    // The gold is rounded to the nearest whole: 18 x 0.2 = 3.6 gives 4, and 37 x 0.2 = 7.4 gives
    // 7.
    EXPECT_EQ(stones.Offer(2), (ConversionOffer{37, 7}));
    EXPECT_EQ(Object(std::string(StoneExchange) + "/Offer 1/Label/Holder/In").GetComponent<Platform::Text>()->text, "18");
    EXPECT_EQ(Object(std::string(StoneExchange) + "/Offer 1/Label/Holder/To").GetComponent<Platform::Text>()->text, "4");
    Seconds(0.5f);
    // Half a second is enough for the opening to finish: the offer has grown to full size and the
    // cloud has shrunk to nothing.
    EXPECT_FLOAT_EQ(Object(std::string(StoneExchange) + "/Offer 1").transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Object(std::string(StoneExchange) + "/Cloud").transform().localScale().x, 0.0f);

    stones.OnClickConvertButton(EWorldSpaceButtonsType::convertStonesToGold, 2);
    // Offer 2 takes the whole stock, so exactly 0 stones are left and the 7 gold offered above are
    // paid.
    EXPECT_EQ(Record().stones->count, 0.0f);
    EXPECT_EQ(Record().gold->count, 7.0f);
    EXPECT_EQ(LastCue(), "conversion");
    // Nothing is left: both offers ask the minimum, and a press only shows the message.
    EXPECT_EQ(stones.Offer(1), (ConversionOffer{5, 1}));
    // The minimum offer costs 5 stones and the stock is 0, so the gold must stay at 7.
    stones.OnClickConvertButton(EWorldSpaceButtonsType::convertStonesToGold, 1);
    EXPECT_EQ(Record().gold->count, 7.0f);
    Platform::SceneObject& offer = Object(std::string(StoneExchange) + "/Offer 1");
    // The message is added as the newest child of the offer, so the last one is read; the check
    // keeps back() off an empty list.
    ASSERT_FALSE(offer.children().empty());
    const auto* message = offer.children().back()->GetComponentInChildren<Platform::Text>(true);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "NOT ENOUGH RESOURCE");
    EXPECT_EQ(LastCue(), "notEnough");
    // A wood button is not this exchange's business.
    Record().stones->count = 37.0f;
    // The system is handed the button type with each press and must ignore foreign ones, even with
    // the zone open and enough stones in stock.
    stones.OnClickConvertButton(EWorldSpaceButtonsType::convertWoodToGold, 1);
    EXPECT_EQ(Record().stones->count, 37.0f);
}

TEST_F(EconomyLevel, APressAfterLeavingTheExchangeConvertsNothing)
{
    Record().stones->count = 37.0f;
    StandOn(StoneExchange);
    // A spot outside the exchange; the frames run by Place() let the trigger report the exit.
    Place(glm::vec3(0.0f, 0.0f, -12.0f));
    auto& stones = Bootstrap::GetSystem<ConvertStonesSubSystem>();
    EXPECT_FALSE(stones.ZoneOpen());
    // The starting gold is not set in this test, so it is noted here and compared afterwards.
    const float gold = Record().gold->count;
    stones.OnClickConvertButton(EWorldSpaceButtonsType::convertStonesToGold, 1);
    EXPECT_EQ(Record().stones->count, 37.0f);
    EXPECT_EQ(Record().gold->count, gold);
}

// ---- Upgrades ---------------------------------------------------------------------------------

struct UpgradeCase {
    const char* name;
    EWorldSpaceButtonsType button;
    float gold;
    // Levels count from 0, and -1 means the item has not been bought.
    int levelBefore;
    int levelAfter;
    float goldAfter;
    const char* message; // floated at the button, or "" for a purchase
};

// The level's tables: 3 levels each, costs 10, 30, 60.
const UpgradeCase UpgradeCases[] = {
    {"ExactGoldBuysTheFirstAxe", EWorldSpaceButtonsType::upgradeAxe, 10.0f, -1, 0, 0.0f, ""},
    {"OneGoldShortIsNotEnough", EWorldSpaceButtonsType::upgradeSword, 9.0f, -1, -1, 9.0f, "NOT ENOUGH RES!"},
    {"LastLevelIsBought", EWorldSpaceButtonsType::upgradePick, 100.0f, 1, 2, 40.0f, ""},
    {"PastTheLastLevelIsMax", EWorldSpaceButtonsType::upgradeArmor, 100.0f, 2, 2, 100.0f, "MAX LEVEL!"},
};

// The next level's index picks the cost. From -1 the first level costs 10, so 9 gold is one short;
// from 1 the last costs 60, so 100 gold leaves 40; from 2 there is no further level and nothing is
// charged.
class UpgradeTable : public EconomyLevel, public ::testing::WithParamInterface<UpgradeCase> {};

// Returns a reference, so the test can set the level before the press and read it after. Any type
// other than the first three ends up at the pick, so pass only upgrade buttons.
int& LevelOf(PlayerData& record, EWorldSpaceButtonsType button)
{
    switch (button) {
    case EWorldSpaceButtonsType::upgradeArmor: return record.armor->level;
    case EWorldSpaceButtonsType::upgradeSword: return record.sword->level;
    case EWorldSpaceButtonsType::upgradeAxe: return record.axe->level;
    default: return record.pick->level;
    }
}

TEST_P(UpgradeTable, APressAtTheForgeBuysOrSaysWhy)
{
    const UpgradeCase& c = GetParam();
    LevelOf(Record(), c.button) = c.levelBefore;
    Record().gold->count = c.gold;
    StandOn(Forge);
    auto& upgrades = Bootstrap::GetSystem<PlayerUpgradeSystem>();
    // A press counts only while the character stands at a forge; stopping here shows a failed
    // entry as such and not as a refused purchase.
    ASSERT_TRUE(upgrades.CurrentUpgradeZone());
    upgrades.OnClickUpgradeButton(c.button, 0);
    EXPECT_EQ(LevelOf(Record(), c.button), c.levelAfter);
    EXPECT_EQ(Record().gold->count, c.goldAfter);
    // Goes through the system's own KindOf, so the message is looked for at the button that
    // belongs to the pressed type.
    const auto* kind = PlayerUpgradeSystem::KindOf(c.button) == PlayerUpgradeSystem::Kind::armor ? "Armor Button"
                       : PlayerUpgradeSystem::KindOf(c.button) == PlayerUpgradeSystem::Kind::sword ? "Sword Button"
                       : PlayerUpgradeSystem::KindOf(c.button) == PlayerUpgradeSystem::Kind::axe  ? "Axe Button"
                                                                                                  : "Pick Button";
    Platform::SceneObject& button = Object(std::string(Forge) + "/" + kind);
    std::vector<std::string> messages;
    // Collects all message labels, not just the first, so a message shown twice or shown next to a
    // purchase fails as well.
    for (const auto& child : button.children())
        if (child->name().rfind("Message Label", 0) == 0)
            messages.push_back(child->GetComponentInChildren<Platform::Text>(true)->text);
    if (*c.message) {
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(messages.empty());
    }
    // The restart is for purchases only: a refused press is not expected to save, and the level
    // and gold were put into the record by hand.
    const bool bought = c.levelAfter != c.levelBefore;
    if (bought) {
        // Saved at once: a restart finds the level and the gold.
        Start();
        EXPECT_EQ(LevelOf(Record(), c.button), c.levelAfter);
        EXPECT_EQ(Record().gold->count, c.goldAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Forge, UpgradeTable, ::testing::ValuesIn(UpgradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EconomyLevel, ArmorAddsToMaxHealthAndItsPiecesAccumulate)
{
    // Exactly the price of the first two levels, 10 + 30, so two purchases end at 0 gold.
    Record().gold->count = 40.0f;
    const float before = Record().playerMaxHealth;
    StandOn(Forge);
    auto& upgrades = Bootstrap::GetSystem<PlayerUpgradeSystem>();
    upgrades.OnClickUpgradeButton(EWorldSpaceButtonsType::upgradeArmor, 0);
    upgrades.OnClickUpgradeButton(EWorldSpaceButtonsType::upgradeArmor, 0);
    // Both bonuses stay in the maximum, 50 from the first level and 100 from the second.
    EXPECT_EQ(Record().playerMaxHealth, before + 50.0f + 100.0f);
    // The armor's own health is that of the newest level, not the sum of 150.
    EXPECT_EQ(Record().armor->health, 100.0f);
    EXPECT_EQ(Record().gold->count, 0.0f);
    const PlayerComponent& character = *Game().playerComponent;
    // The second piece is worn together with the first, so models 0 and 1 are both shown and only
    // the third is still hidden.
    EXPECT_TRUE(character.armorUpgradeModels[0]->sceneObject().activeSelf());
    EXPECT_TRUE(character.armorUpgradeModels[1]->sceneObject().activeSelf());
    EXPECT_FALSE(character.armorUpgradeModels[2]->sceneObject().activeSelf());
    // The label already asks for the next level, the third.
    EXPECT_EQ(Object(std::string(Forge) + "/Armor Button/Label/Holder/Price").GetComponent<Platform::Text>()->text, "60");
}

TEST_F(EconomyLevel, APressAfterLeavingTheForgeBuysNothing)
{
    Record().gold->count = 100.0f;
    StandOn(Forge);
    Place(glm::vec3(0.0f, 0.0f, -12.0f));
    // The gold would pay for the axe, so only the closed zone can be what refuses the purchase.
    Bootstrap::GetSystem<PlayerUpgradeSystem>().OnClickUpgradeButton(EWorldSpaceButtonsType::upgradeAxe, 0);
    EXPECT_EQ(Record().axe->level, -1);
    EXPECT_EQ(Record().gold->count, 100.0f);
}

TEST_F(EconomyLevel, SavedLevelsPastAShortTableAreClampedWithAWarning)
{
    // The table has 3 levels, so the highest valid index is 2 and 7 must come back as 2.
    Record().sword->level = 7;
    Bootstrap::SaveGame();
    // Must exist before Start(), because the warning is logged while the saved record is loaded.
    Platform::ScopedLogCapture log;
    Start();
    EXPECT_EQ(Record().sword->level, 2);
    EXPECT_NE(log.Text().find("sword"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("upgrade_data"), std::string::npos) << "the warning names the table: " << log.Text();
    const PlayerComponent& character = *Game().playerComponent;
    // Clamping has to happen before the models are chosen: the character shows the sword of level
    // 2 and not the starter sword.
    EXPECT_FALSE(character.starterSwordModel->sceneObject().activeSelf());
    EXPECT_TRUE(character.swordUpgradeModels[2]->sceneObject().activeSelf());
}

// ---- Health -----------------------------------------------------------------------------------

TEST_F(EconomyLevel, AHitShowsTheBarAndRegenerationWaitsThreeSeconds)
{
    auto& health = Bootstrap::GetSystem<PlayerHealthSystem>();
    // Set well above zero so that a few frames of healing are enough to see a change.
    Record().healthRegeneration = 10.0f;
    Platform::SceneObject& enemy = Enemy(27.0f);
    Hit(enemy);
    const PlayerComponent& character = *Game().playerComponent;
    EXPECT_TRUE(character.health->activeSelf());
    // 100 - 27 = 73.
    EXPECT_EQ(character.healthText->text, "73/100");
    // Hits every 2 s never let it start.
    for (int i = 0; i < 3; ++i) {
        Seconds(2.0f);
        EXPECT_FALSE(health.regeneration);
        // Keeps the character alive through three more hits of 27. Health goes 73 to 46 to 19, is
        // lifted to 30, and ends at 3; without the lift the last hit would kill.
        health.currentHealth = std::max(health.currentHealth, 30.0f);
        Hit(enemy);
    }
    const float hurt = health.currentHealth;
    // Just inside the three seconds counted from the last hit, so health must not have moved at
    // all.
    Seconds(2.9f);
    EXPECT_EQ(health.currentHealth, hurt);
    // Now 3.1 s have passed since the hit, and healing has begun.
    Seconds(0.2f);
    EXPECT_GT(health.currentHealth, hurt);
    // Long enough to refill from 3 points and for the bar to hide itself again.
    Seconds(12.0f);
    EXPECT_FALSE(character.health->activeSelf());
}

TEST_F(EconomyLevel, AHitToExactlyZeroKillsOnceAndTheCharacterComesBackAtTheOrigin)
{
    auto& health = Bootstrap::GetSystem<PlayerHealthSystem>();
    Record().stones->count = 37.0f;
    StandOn(StoneExchange);
    ASSERT_TRUE(Bootstrap::GetSystem<ConvertStonesSubSystem>().ZoneOpen());

    // Two hits of 50 bring 100 down to exactly 0, the edge between alive and dead.
    Platform::SceneObject& killer = Enemy(50.0f);
    Platform::SceneObject& slain = Enemy(1.0f);
    Platform::SceneObject& walker = Enemy(1.0f);
    // Enemy() does not list what it makes, so both are added by hand; the revival works through
    // this list.
    Game().enemiesAI.push_back(slain.GetComponent<EnemyComponent>());
    Game().enemiesAI.push_back(walker.GetComponent<EnemyComponent>());
    Hit(killer);
    Hit(killer);
    EXPECT_EQ(health.currentHealth, 0.0f);
    EXPECT_TRUE(health.deadState);
    Hit(killer); // still hitting the body
    EXPECT_EQ(DeathEffects(), 1) << "a second hit at or below zero does not die again";
    EXPECT_FALSE(Character().sceneObject().activeSelf());

    // The dead character left the exchange it stood on: it is closed, and a press does nothing.
    EXPECT_FALSE(Bootstrap::GetSystem<ConvertStonesSubSystem>().ZoneOpen());
    // The character was switched off on the spot, so the entered zones have to be cleared by the
    // death itself and not by walking out.
    EXPECT_EQ(Game().playerTriggerComponent->ZonesEntered(), 0u);
    Bootstrap::GetSystem<ConvertStonesSubSystem>().OnClickConvertButton(EWorldSpaceButtonsType::convertStonesToGold, 1);
    EXPECT_EQ(Record().stones->count, 37.0f);

    // An enemy slain during the wait is gone from the scene but still listed.
    scene().Destroy(slain);
    // The character is back within 3.1 s. The revival meets the destroyed enemy in the list on the
    // way and must pass over it.
    Seconds(3.1f);
    EXPECT_FALSE(health.deadState);
    EXPECT_TRUE(Character().sceneObject().activeSelf());
    EXPECT_EQ(health.currentHealth, Record().playerMaxHealth);
    // A small distance is allowed, since physics runs between the return and this check.
    EXPECT_LT(glm::length(Character().position()), 0.2f);
    // Shows that the enemy listed after the destroyed one was still reached and sent walking.
    EXPECT_TRUE(walker.GetComponent<Platform::Animator>()->GetBool("IsMoving"));
    // The camera glides back and settles on the character.
    Seconds(3.5f);
    const Platform::Transform& target = *Game().playerComponent->cameraTarget;
    // The target is a child of the character again, at its usual height of 2.5, so the camera
    // follows the character from here on.
    EXPECT_EQ(target.parent(), &Character());
    EXPECT_NEAR(target.localPosition().y, 2.5f, 1e-3f);
}

// ---- Zones ------------------------------------------------------------------------------------

class ZoneUnlock : public EconomyLevel {
protected:
    // Looks the zone up at each call, so it also works after a restart, when earlier references
    // are dead.
    LockZoneComponent& Zone(int id) { return *Object("/Level/Zones/Zone " + std::to_string(id)).GetComponent<LockZoneComponent>(); }
    // at() throws for a zone without a fence, which fails the test with a clear cause.
    FenceComponent& FenceOf(LockZoneComponent& zone) { return *zone.fences.at(0); }
    // Everything under test hangs on this signal, so no fence has to be built first.
    void Unlock(LockZoneComponent& zone) { SignalRegistry::Get<UnlockZoneSignal>()->Dispatch(zone); }
};

TEST_F(ZoneUnlock, TheShowFliesFadesTheFogAndTheBonusIsSavedAtOnce)
{
    LockZoneComponent& zone = Zone(0);
    FenceComponent& fence = FenceOf(zone);
    // Copied before the signal, because the bonus is added to the fence's own value at once.
    const float maxHealth = fence.maxHealth;
    Unlock(zone);
    // Recorded and saved before the flight has shown anything.
    EXPECT_EQ(Record().level->unlockedZones, std::vector<int>{0});
    // The record keeps only a flag for the fence; the 500 points are added to the live fence
    // separately, so both are checked.
    EXPECT_TRUE(Record().level->fencesDictionary.at(fence.id).doubleHealth);
    EXPECT_EQ(fence.maxHealth, maxHealth + 500.0f);
    // The focused flag marks the camera as taken. While the show has it, the joystick is hidden so
    // the player cannot steer.
    EXPECT_TRUE(Game().focused);
    EXPECT_FALSE(Game().joystick->sceneObject().activeSelf());
    Seconds(10.0f);
    // Ten seconds in, the show has pushed the fog out to between 80 and 100.
    EXPECT_NEAR(Platform::RenderSettings::Of(scene()).fogStart, 80.0f, 0.5f);
    EXPECT_NEAR(Platform::RenderSettings::Of(scene()).fogEnd, 100.0f, 0.5f);
    Seconds(1.1f);
    // By 11.1 s the show has handed back the camera and the joystick and has switched the zone
    // object off.
    EXPECT_FALSE(Game().focused);
    EXPECT_TRUE(Game().joystick->sceneObject().activeSelf());
    EXPECT_FALSE(zone.sceneObject().activeSelf());
    Seconds(3.0f);
    // Three seconds later the fog is back at 40 to 60, and the narrower margin checks that it has
    // settled there.
    EXPECT_NEAR(Platform::RenderSettings::Of(scene()).fogStart, 40.0f, 0.01f);
    EXPECT_NEAR(Platform::RenderSettings::Of(scene()).fogEnd, 60.0f, 0.01f);
}

TEST_F(ZoneUnlock, AStopDuringTheShowKeepsZoneAndBonus)
{
    FenceComponent& fence = FenceOf(Zone(0));
    // A plain copy, since the fence it comes from is destroyed by the restart below.
    const float maxHealth = fence.maxHealth;
    Unlock(Zone(0));
    Seconds(2.0f);
    Start(); // the game ends mid-flight
    EXPECT_EQ(Record().level->unlockedZones, std::vector<int>{0});
    // Zone 0 starts out hidden because the record lists it, although its show never finished; zone
    // 1 is checked to see that only the recorded zone is opened.
    EXPECT_FALSE(Zone(0).sceneObject().activeSelf());
    EXPECT_TRUE(Zone(1).sceneObject().activeSelf());
    EXPECT_EQ(FenceOf(Zone(0)).maxHealth, maxHealth + 500.0f) << "an unbuilt fence keeps its bonus too";
}

TEST_F(ZoneUnlock, AZoneOpenedDuringAnotherShowSkipsItsShowButNotItsBonus)
{
    // Set by hand to stand for another owner of the camera.
    Game().focused = true; // the day-and-night camera owns the camera
    FenceComponent& fence = FenceOf(Zone(1));
    const float maxHealth = fence.maxHealth;
    Unlock(Zone(1));
    EXPECT_EQ(Record().level->unlockedZones, std::vector<int>{1});
    EXPECT_TRUE(Record().level->fencesDictionary.at(fence.id).doubleHealth);
    EXPECT_EQ(fence.maxHealth, maxHealth + 500.0f);
    EXPECT_FALSE(Bootstrap::GetSystem<UnlockZoneSystem>().ShowRunning());
    // The joystick stays, since hiding it is part of the show that was skipped.
    EXPECT_TRUE(Game().joystick->sceneObject().activeSelf());
    // Opening it again (its fence rebuilt) fades and nothing more.
    Game().focused = false;
    // The camera is free this time, so what prevents a show is that the zone is already recorded
    // as open.
    Unlock(Zone(1));
    // The list still holds the zone once, and the next check shows that the 500 points were not
    // added a second time.
    EXPECT_EQ(Record().level->unlockedZones, std::vector<int>{1});
    EXPECT_EQ(fence.maxHealth, maxHealth + 500.0f);
    EXPECT_FALSE(Game().focused);
}

} // namespace
} // namespace Ostrel::Testing
