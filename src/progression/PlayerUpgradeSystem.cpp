/*
 * Sells armor, sword, axe and pick upgrades while the player stands in an upgrade zone. Startup
 * checks the saved levels against the config tables and shows the matching models. Entering a zone
 * stores it in currentUpgradeZone, which the buttons, price labels and clicks all depend on, and
 * leaving clears it. A click is checked for a next level and enough gold before Purchase changes
 * the record, swaps the model, refreshes the price and saves. Levels are table indices, with -1
 * meaning that nothing has been bought.
 */
#include "progression/PlayerUpgradeSystem.h"

#include "platform/audio/Audio.h"
#include "platform/core/ServiceRegistry.h"
#include "data/SoundCues.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeLevels.h"
#include "world/PlayerTriggerListenerComponent.h"

#include <glm/gtc/quaternion.hpp>

namespace Ostrel {

namespace {

// The loops below follow this order, and so do the entries of the state dump, because ordered_json
// keeps insertion order.
constexpr PlayerUpgradeSystem::Kind AllKinds[] = {PlayerUpgradeSystem::Kind::armor, PlayerUpgradeSystem::Kind::sword,
                                                  PlayerUpgradeSystem::Kind::axe, PlayerUpgradeSystem::Kind::pick};

// These names are the keys of the state dump and also the start of the field names in the
// CheckTables errors, such as "armor" + "UpgradeModels", so changing one changes both.
const char* KindName(PlayerUpgradeSystem::Kind kind)
{
    switch (kind) {
    case PlayerUpgradeSystem::Kind::armor: return "armor";
    case PlayerUpgradeSystem::Kind::sword: return "sword";
    case PlayerUpgradeSystem::Kind::axe: return "axe";
    case PlayerUpgradeSystem::Kind::pick: return "pick";
    }
    return "?";
}

const char* DesignEventText(PlayerUpgradeSystem::Kind kind)
{
    switch (kind) {
    case PlayerUpgradeSystem::Kind::armor: return "Upgrade Armor";
    case PlayerUpgradeSystem::Kind::sword: return "Upgrade Sword";
    case PlayerUpgradeSystem::Kind::axe: return "Upgrade Axe";
    case PlayerUpgradeSystem::Kind::pick: return "Upgrade Pick";
    }
    return "";
}

// Accepts null, so callers can pass the result of StarterModel or ModelAt unchecked.
void SetShown(Platform::Transform* model, bool shown)
{
    if (model) model->sceneObject().SetActive(shown);
}

// Returns null for a level outside the list, including -1 for nothing bought. The sign is tested
// before the cast because -1 would become a huge unsigned index.
Platform::Transform* ModelAt(const std::vector<Platform::Ref<Platform::Transform>>& models, int level)
{
    if (level < 0 || static_cast<std::size_t>(level) >= models.size()) return nullptr;
    return models[static_cast<std::size_t>(level)].Get();
}

} // namespace

// The button signal also carries the convert buttons. They give nullopt here, which makes
// OnClickUpgradeButton ignore them.
std::optional<PlayerUpgradeSystem::Kind> PlayerUpgradeSystem::KindOf(EWorldSpaceButtonsType buttonType)
{
    switch (buttonType) {
    case EWorldSpaceButtonsType::upgradeArmor: return Kind::armor;
    case EWorldSpaceButtonsType::upgradeSword: return Kind::sword;
    case EWorldSpaceButtonsType::upgradeAxe: return Kind::axe;
    case EWorldSpaceButtonsType::upgradePick: return Kind::pick;
    case EWorldSpaceButtonsType::convertStonesToGold:
    case EWorldSpaceButtonsType::convertWoodToGold: break;
    }
    return std::nullopt;
}

void PlayerUpgradeSystem::OnInit()
{
    if (!game || !game->playerTriggerComponent)
        throw Platform::EngineError(Path() + ": the game data has no player trigger listener");
    auto& listener = *game->playerTriggerComponent;
    listener.OnPlayerUpgradeZoneEnterEvent.Add([this](Platform::Transform& zone) { PlayerUpgradeZoneEnter(zone); }, this);
    listener.OnPlayerUpgradeZoneExitEvent.Add([this](Platform::Transform& zone) { PlayerUpgradeZoneExit(zone); }, this);
    onWorldSpaceButtonDownSignal = SignalRegistry::Get<OnWorldSpaceButtonDownSignal>();
    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    onWorldSpaceButtonDownSignal->Subscribe<&PlayerUpgradeSystem::OnClickUpgradeButton>(*this, 0);
    // The check has to come before the models are shown, because it pulls a saved level past the
    // table's end back into range. With five models and a saved level of 7, InitUpgrades would
    // match no tool model and the character would hold nothing.
    CheckTables();
    InitUpgrades();
    const Platform::Ref<PlayerUpgradeSystem> self(this);
    upgradesDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "upgrades", [self]() -> nlohmann::ordered_json {
        return self ? self->DumpJson() : nlohmann::ordered_json::object();
    });
}

// Reports the models that are really active, not the ones the level implies, so a mismatch between
// the record and the scene shows up in the dump.
nlohmann::ordered_json PlayerUpgradeSystem::DumpJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (Kind kind : AllKinds) {
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        if (Platform::Transform* starter = StarterModel(kind); starter && starter->sceneObject().activeSelf())
            shown.push_back(starter->sceneObject().name());
        for (const auto& model : Models(kind))
            if (model && model->sceneObject().activeSelf()) shown.push_back(model->sceneObject().name());
        nlohmann::ordered_json entry = {{"level", LevelOf(kind)}, {"models", std::move(shown)}};
        // What the forge's price label shows for the next level; null once it shows "MAX".
        const std::size_t length = TableLength(kind);
        entry["price"] = LevelOf(kind) < UpgradeLevels::LastLevel(length)
                             ? nlohmann::ordered_json(Cost(kind, static_cast<std::size_t>(LevelOf(kind) + 1)))
                             : nlohmann::ordered_json(nullptr);
        if (kind == Kind::armor) {
            entry["health"] = player->armor->health;
        } else {
            entry["damage"] = (kind == Kind::sword ? player->sword : kind == Kind::axe ? player->axe : player->pick)->damage;
        }
        out[KindName(kind)] = std::move(entry);
    }
    out["open"] = static_cast<bool>(currentUpgradeZone);
    return out;
}

void PlayerUpgradeSystem::OnDestroy()
{
    // The signal is still null if the system is destroyed before OnInit fetched it.
    if (onWorldSpaceButtonDownSignal)
        onWorldSpaceButtonDownSignal->Unsubscribe<&PlayerUpgradeSystem::OnClickUpgradeButton>(*this);
}

// Throws instead of returning null, so the helpers built on it can use the reference without
// checks of their own.
PlayerComponent& PlayerUpgradeSystem::Character() const
{
    if (!game || !game->playerComponent) throw Platform::EngineError(Path() + ": the game data has no player component");
    return *game->playerComponent;
}

const UpgradeData& PlayerUpgradeSystem::Config() const
{
    PlayerComponent& character = Character();
    if (!character.upgradeConfig) throw Platform::DataError(character.Path() + ".upgradeConfig is empty");
    return *character.upgradeConfig;
}

std::size_t PlayerUpgradeSystem::TableLength(Kind kind) const
{
    const UpgradeData& config = Config();
    switch (kind) {
    case Kind::armor: return config.armor.size();
    case Kind::sword: return config.sword.size();
    case Kind::axe: return config.axe.size();
    case Kind::pick: return config.pick.size();
    }
    return 0;
}

// The level is the one being bought, not the one owned: a player at -1 pays the cost of entry 0.
// An index past the table makes at() throw, so callers compare with LastLevel first.
float PlayerUpgradeSystem::Cost(Kind kind, std::size_t level) const
{
    const UpgradeData& config = Config();
    switch (kind) {
    case Kind::armor: return config.armor.at(level).cost;
    case Kind::sword: return config.sword.at(level).cost;
    case Kind::axe: return config.axe.at(level).cost;
    case Kind::pick: return config.pick.at(level).cost;
    }
    return 0.0f;
}

// Returns a reference into the player record, so CheckTables and Purchase change the saved level
// by assigning through it, even though the method is const. An empty equipment entry throws.
int& PlayerUpgradeSystem::LevelOf(Kind kind) const
{
    auto require = [this](auto& item) -> auto& {
        if (!item) throw Platform::EngineError(Path() + ": the player record has no equipment yet");
        return *item;
    };
    switch (kind) {
    case Kind::armor: return require(player->armor).level;
    case Kind::sword: return require(player->sword).level;
    case Kind::axe: return require(player->axe).level;
    case Kind::pick: break;
    }
    return require(player->pick).level;
}

// Entry i is the model of level i, the same index the config tables use.
const std::vector<Platform::Ref<Platform::Transform>>& PlayerUpgradeSystem::Models(Kind kind) const
{
    PlayerComponent& character = Character();
    switch (kind) {
    case Kind::armor: return character.armorUpgradeModels;
    case Kind::sword: return character.swordUpgradeModels;
    case Kind::axe: return character.axeUpgradeModels;
    case Kind::pick: break;
    }
    return character.pickUpgradeModels;
}

// Armor has no starter model, so null is a normal answer here and callers must allow for it.
Platform::Transform* PlayerUpgradeSystem::StarterModel(Kind kind) const
{
    PlayerComponent& character = Character();
    switch (kind) {
    case Kind::armor: return nullptr;
    case Kind::sword: return character.starterSwordModel.Get();
    case Kind::axe: return character.starterAxeModel.Get();
    case Kind::pick: break;
    }
    return character.starterPickModel.Get();
}

// Finds the button in the zone the player is in and gives null when there is none.
// PlayerUpgradeZoneExit therefore has to hide the buttons before it clears the zone.
Platform::Transform* PlayerUpgradeSystem::Button(Kind kind) const
{
    if (!currentUpgradeZone) return nullptr;
    const UpgradeZoneComponent& zone = *currentUpgradeZone;
    switch (kind) {
    case Kind::armor: return zone.upgradeArmorButton.Get();
    case Kind::sword: return zone.upgradeSwordButton.Get();
    case Kind::axe: return zone.upgradeAxeButton.Get();
    case Kind::pick: break;
    }
    return zone.upgradePickButton.Get();
}

Platform::Text* PlayerUpgradeSystem::PriceLabel(Kind kind) const
{
    if (!currentUpgradeZone) return nullptr;
    const UpgradeZoneComponent& zone = *currentUpgradeZone;
    switch (kind) {
    case Kind::armor: return zone.armorUpgradeText.Get();
    case Kind::sword: return zone.swordUpgradeText.Get();
    case Kind::axe: return zone.axeUpgradeText.Get();
    case Kind::pick: break;
    }
    return zone.pickUpgradeText.Get();
}

// Stops startup with a DataError when a level has no model, so later code can index models by any
// level in the table. Spare models past the table's end are accepted; InitUpgrades still goes over
// them and hides the ones that do not match.
void PlayerUpgradeSystem::CheckTables()
{
    PlayerComponent& character = Character();
    const std::string table = character.upgradeConfig ? character.upgradeConfig->path() : std::string("upgradeConfig");
    for (Kind kind : AllKinds) {
        const std::size_t length = TableLength(kind);
        const auto& models = Models(kind);
        const std::string field = std::string(KindName(kind)) + "UpgradeModels";
        if (models.size() < length) {
            throw Platform::DataError(character.Path() + "." + field + " has " + std::to_string(models.size()) +
                                      " models, but " + table + " has " + std::to_string(length) + " " +
                                      KindName(kind) + " levels: every level needs its model");
        }
        for (std::size_t i = 0; i < length; ++i)
            if (!models[i]) throw Platform::DataError(character.Path() + "." + field + "[" + std::to_string(i) + "] is empty");
        // This is a reference, so assigning the clamped value below corrects the record in memory.
        // Nothing is saved at this point.
        int& level = LevelOf(kind);
        const int clamped = UpgradeLevels::Clamp(level, length);
        if (clamped != level) {
            Platform::Log::Warning("the saved " + std::string(KindName(kind)) + " level " + std::to_string(level) +
                                   " is past the end of " + table + " " + KindName(kind) + " (" + std::to_string(length) +
                                   " levels); it counts as level " + std::to_string(clamped));
            level = clamped;
        }
    }
}

void PlayerUpgradeSystem::InitUpgrades()
{
    for (Kind kind : AllKinds) {
        const int level = LevelOf(kind);
        const auto& models = Models(kind);
        if (kind == Kind::armor) {
            // Armor pieces add up: level 2 shows models 0, 1 and 2, and level -1 shows none.
            for (std::size_t i = 0; i < models.size(); ++i) SetShown(models[i].Get(), static_cast<int>(i) <= level);
            continue;
        }
        // Exactly one model of each tool shows: the starter or the bought level's.
        SetShown(StarterModel(kind), level == -1);
        // At level -1 no index matches, so every bought model is hidden and the starter stands
        // alone. At level 1 only model 1 shows.
        for (std::size_t i = 0; i < models.size(); ++i) SetShown(models[i].Get(), static_cast<int>(i) == level);
    }
}

// Refuses in order: not an upgrade button, no open zone, no further level, not enough gold. Only a
// press that passes all of these reaches Purchase.
void PlayerUpgradeSystem::OnClickUpgradeButton(EWorldSpaceButtonsType buttonType, int)
{
    const std::optional<Kind> kind = KindOf(buttonType);
    if (!kind) return;
    // A button still shrinking after the player left sells nothing.
    if (!currentUpgradeZone) return;
    const int level = LevelOf(*kind);
    const std::size_t length = TableLength(*kind);
    // This must come before the price test, since at the last level there is no next entry and
    // Cost would throw.
    if (level >= UpgradeLevels::LastLevel(length)) {
        ShowMessage(*kind, MaxLevelMessage);
        return;
    }
    const auto next = static_cast<std::size_t>(level + 1);
    if (!player->gold) throw Platform::EngineError(Path() + ": the player record has no gold counter");
    // Gold equal to the price is enough and leaves a count of zero.
    if (player->gold->count < Cost(*kind, next)) {
        ShowMessage(*kind, NotEnoughMessage);
        return;
    }
    Purchase(*kind);
}

// Does no checks of its own: the caller must have made sure that a next level exists and that the
// gold covers it.
void PlayerUpgradeSystem::Purchase(Kind kind)
{
    PlayerComponent& character = Character();
    const UpgradeData& config = Config();
    int& level = LevelOf(kind);
    // A copy, because level refers to the record and is overwritten below, while the model swap
    // still needs the old value.
    const int previous = level;
    const int m = previous + 1;
    const auto index = static_cast<std::size_t>(m);

    if (character.upgradeFX) character.upgradeFX->Play();
    hapticSignal->Dispatch(EHapticType::upgrade);
    level = m;
    services().Get<Platform::Analytics>().DesignEvent(DesignEventText(kind), static_cast<float>(m));
    // The price is looked up by the fixed index, so it does not matter that the level has already
    // been raised.
    player->gold->count -= Cost(kind, index);
    switch (kind) {
    case Kind::armor:
        // The maximum health grows by each level's value, while the armor's own health is replaced
        // by it. If two levels give 20 and then 30, the maximum rises by 50 in total and the armor
        // ends at 30.
        player->playerMaxHealth += config.armor[index].health;
        player->armor->health = config.armor[index].health;
        break;
    // Tool damage is replaced, not added, so each table entry holds the full damage of its level.
    case Kind::sword: player->sword->damage = config.sword[index].damage; break;
    case Kind::axe: player->axe->damage = config.axe[index].damage; break;
    case Kind::pick: player->pick->damage = config.pick[index].damage; break;
    }

    const auto& models = Models(kind);
    // Armor keeps its earlier pieces on. A tool hides the one it replaces: the first purchase
    // hides the starter and shows model 0, the next hides model 0 and shows model 1.
    if (kind != Kind::armor) SetShown(previous == -1 ? StarterModel(kind) : ModelAt(models, previous), false);
    SetShown(ModelAt(models, m), true);
    // RefreshPrice reads the level from the record, so it has to run after the level was raised to
    // show the price of the following upgrade.
    RefreshPrice(kind);
    refreshResourcesSignal->Dispatch(EResources::gold);
    // Saving comes last, once level, gold and stats all agree.
    Bootstrap::SaveGame();
}

// Shows the cost of level + 1, or the maximum text when there is no further level. Outside a zone
// there is no label and nothing happens.
void PlayerUpgradeSystem::RefreshPrice(Kind kind)
{
    Platform::Text* label = PriceLabel(kind);
    if (!label) return;
    const int level = LevelOf(kind);
    const std::size_t length = TableLength(kind);
    label->SetText(level < UpgradeLevels::LastLevel(length)
                       ? UpgradeLevels::PriceText(Cost(kind, static_cast<std::size_t>(level + 1)))
                       : std::string(MaxPriceText));
}

void PlayerUpgradeSystem::InitCosts()
{
    for (Kind kind : AllKinds) RefreshPrice(kind);
}

// The sound plays even when there is no message prefab or no button to hang it on. Otherwise a
// copy of the prefab is made under the pressed button and destroyed after MessageTime, so repeated
// presses can show several at once.
void PlayerUpgradeSystem::ShowMessage(Kind kind, const char* message)
{
    services().Get<Platform::Audio>().PlayEffect(SoundCues::notEnough);
    PlayerComponent& character = Character();
    Platform::Transform* button = Button(kind);
    if (!character.text || !button) return;
    Platform::SceneObject& label = scene().Instantiate(*character.text, std::nullopt, std::nullopt, &button->sceneObject());
    if (auto* text = label.GetComponentInChildren<Platform::Text>(true)) text->SetText(message);
    scene().Destroy(label, MessageTime);
}

// Receives the trigger volume, while the component with the zone's buttons and effects sits on its
// parent. A volume placed elsewhere is a data error.
void PlayerUpgradeSystem::PlayerUpgradeZoneEnter(Platform::Transform& other)
{
    Platform::Transform* parent = other.parent();
    UpgradeZoneComponent* zone = parent ? parent->sceneObject().GetComponent<UpgradeZoneComponent>() : nullptr;
    if (!zone)
        throw Platform::DataError(other.sceneObject().Path() + ": an upgrade zone's volume must be a child of its UpgradeZoneComponent");
    // Set before anything below, because Button and PriceLabel look their objects up through it.
    currentUpgradeZone = zone;
    if (zone->upgradeZone) ActivateZoneEffect(true, *zone->upgradeZone);
    if (zone->flameParticle) zone->flameParticle->Play();
    if (zone->flameLight) zone->flameLight->SetEnabled(true);
    for (Kind kind : AllKinds)
        if (Platform::Transform* button = Button(kind)) ShowButton(*button);
    if (zone->upgradeCloud) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        Platform::Transform& cloud = *zone->upgradeCloud;
        // Ends what is left of the exit animation when the player comes straight back, so that two
        // tweens do not drive the same scale.
        tweens.KillTweensOf(cloud);
        // The callback runs 0.3 seconds later, when the cloud may be gone, so it holds a Ref and
        // tests it.
        const Platform::Ref<Platform::Transform> self(&cloud);
        tweens.Scale(cloud, 0.0f, 0.3f).OnComplete([self, &tweens] {
            if (self) tweens.KillTweensOf(*self);
        });
    }
    InitCosts();
}

// Ignores the volume it is given and closes the remembered zone, so an exit with no zone open does
// nothing.
void PlayerUpgradeSystem::PlayerUpgradeZoneExit(Platform::Transform&)
{
    if (!currentUpgradeZone) return;
    UpgradeZoneComponent& zone = *currentUpgradeZone;
    if (zone.upgradeZone) ActivateZoneEffect(false, *zone.upgradeZone);
    for (Kind kind : AllKinds)
        if (Platform::Transform* button = Button(kind)) HideButton(*button);
    if (zone.flameParticle) zone.flameParticle->Stop();
    if (zone.flameLight) zone.flameLight->SetEnabled(false);
    if (zone.upgradeCloud) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        Platform::Transform& cloud = *zone.upgradeCloud;
        tweens.KillTweensOf(cloud);
        const Platform::Ref<Platform::Transform> self(&cloud);
        auto sequence = tweens.CreateSequence();
        // The cloud swells past its normal size to 1.3 and settles at 1.0, half a second in all.
        // SetTarget ties the sequence to the cloud, which is what KillTweensOf is called with.
        sequence.Append(tweens.Scale(cloud, 1.3f, 0.3f)).Append(tweens.Scale(cloud, 1.0f, 0.2f)).SetTarget(cloud);
        sequence.OnComplete([self, &tweens] {
            if (self) tweens.KillTweensOf(*self);
        });
    }
    // Cleared last, because the button lookups above need it. From here clicks are refused and the
    // wheel stops turning.
    currentUpgradeZone = nullptr;
}

// Grows the button from its present scale to 1.3 and back to 1.0. Killing its tweens first lets a
// quick return take over from a shrink that HideButton has started.
void PlayerUpgradeSystem::ShowButton(Platform::Transform& button)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(button);
    const Platform::Ref<Platform::Transform> self(&button);
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(button, 1.3f, 0.3f)).Append(tweens.Scale(button, 1.0f, 0.2f)).SetTarget(button);
    sequence.OnComplete([self, &tweens] {
        if (self) tweens.KillTweensOf(*self);
    });
}

// Shrinks the button to nothing but leaves its object active, so ShowButton only has to scale it
// up again.
void PlayerUpgradeSystem::HideButton(Platform::Transform& button)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(button);
    const Platform::Ref<Platform::Transform> self(&button);
    tweens.Scale(button, 0.0f, 0.3f).OnComplete([self, &tweens] {
        if (self) tweens.KillTweensOf(*self);
    });
}

void PlayerUpgradeSystem::ActivateZoneEffect(bool state, Platform::Transform& zone)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(zone);
    // The zone stays enlarged at 1.3 for as long as the player is inside and returns to 1.0 on
    // exit.
    tweens.Scale(zone, state ? 1.3f : 1.0f, 0.2f);
}

void PlayerUpgradeSystem::OnUpdate()
{
    // Only the wheel of the open zone turns.
    if (!currentUpgradeZone || !currentUpgradeZone->wheel) return;
    Platform::Transform& wheel = *currentUpgradeZone->wheel;
    const float degrees = Platform::Time::deltaTime() * WheelSpeed;
    // Multiplying on the right turns the wheel about its own z axis, whatever way it is mounted.
    // The angle follows the frame time, so a frame of 0.02 seconds adds a fiftieth of WheelSpeed
    // in degrees.
    wheel.SetLocalRotation(wheel.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

} // namespace Ostrel
