#pragma once

#include "data/config/UpgradeData.h"
#include "data/enums/EWorldSpaceButtonsType.h"
#include "data/signals/HapticSignal.h"
#include "data/signals/OnWorldSpaceButtonDownSignal.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/run/StateDumpSection.h"
#include "world/PlayerComponent.h"
#include "world/UpgradeZoneComponent.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {

// The forge: walking in lights the flame, turns the wheel and pops up four buttons with the next
// prices; a press buys the next armor, sword, axe or pick level for gold, raises its stat, swaps
// the models on the character and saves. Walking out puts it all away.
class PlayerUpgradeSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerUpgradeSystem)

public:
    enum class Kind { armor, sword, axe, pick };

    static constexpr float MessageTime = 3.0f;
    static constexpr float WheelSpeed = 200.0f; // degrees per second
    static constexpr const char* MaxLevelMessage = "MAX LEVEL!";
    static constexpr const char* NotEnoughMessage = "NOT ENOUGH RES!";
    static constexpr const char* MaxPriceText = "MAX";

    void OnInit() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void PlayerUpgradeZoneEnter(Platform::Transform& other);
    void PlayerUpgradeZoneExit(Platform::Transform& other);
    void OnClickUpgradeButton(EWorldSpaceButtonsType buttonType, int convertType);

    // Dresses the character for the record's levels.
    void InitUpgrades();
    void InitCosts();
    void ShowButton(Platform::Transform& button);
    void HideButton(Platform::Transform& button);
    void ActivateZoneEffect(bool state, Platform::Transform& zone);

    const Platform::Ref<UpgradeZoneComponent>& CurrentUpgradeZone() const { return currentUpgradeZone; }

    static std::optional<Kind> KindOf(EWorldSpaceButtonsType buttonType);

private:
    // Fails naming the field when a model list is shorter than its table; clamps saved levels
    // that a shortened table no longer has, with a warning naming the table.
    void CheckTables();
    void Purchase(Kind kind);
    void ShowMessage(Kind kind, const char* message);
    void RefreshPrice(Kind kind);

    std::size_t TableLength(Kind kind) const;
    float Cost(Kind kind, std::size_t level) const;
    int& LevelOf(Kind kind) const;
    const std::vector<Platform::Ref<Platform::Transform>>& Models(Kind kind) const;
    Platform::Transform* StarterModel(Kind kind) const;
    Platform::Transform* Button(Kind kind) const;
    Platform::Text* PriceLabel(Kind kind) const;

    PlayerComponent& Character() const;
    const UpgradeData& Config() const;

    // --dump-state "upgrades": each kind's level, damage or health, and the models it shows.
    nlohmann::ordered_json DumpJson() const;

    Platform::Ref<UpgradeZoneComponent> currentUpgradeZone; // the open zone, or none
    Platform::StateDumpSection upgradesDump;
    std::shared_ptr<OnWorldSpaceButtonDownSignal> onWorldSpaceButtonDownSignal;
    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    std::shared_ptr<HapticSignal> hapticSignal;
};

} // namespace Ostrel
