#pragma once

#include "data/records/Level.h"
#include "data/records/PlayerArmor.h"
#include "data/records/PlayerResource.h"
#include "data/records/PlayerWeapon.h"
#include "data/records/RecordArchive.h"
#include "platform/core/Object.h"

#include <optional>
#include <vector>

namespace Ostrel {

// The player's whole progress, and the one record that is saved. One object per scene load, shared by
// every system through injection and changed in place. The nested records are absent in a new record
// (no equipment, no level) until the loading systems create them at first start.
class PlayerData : public Platform::Object {
    OSTREL_RECORD(PlayerData)

public:
    template <class V>
    void Fields(V& v)
    {
        v("playerSpeed", playerSpeed);
        v("playerMaxHealth", playerMaxHealth);
        v("healthRegeneration", healthRegeneration);
        v("playerTurnSpeed", playerTurnSpeed);
        v("timesOfDay", timesOfDay);
        v("day", day);
        v("towerCount", towerCount);
        v("fenceCount", fenceCount);
        v("tutor", tutor);
        v("tutorState", tutorState);
        v("tutorReq", tutorReq);
        v("timeSpeed", timeSpeed);
        v("spawnDays", spawnDays);
        v("axe", axe);
        v("pick", pick);
        v("sword", sword);
        v("armor", armor);
        v("woods", woods);
        v("stones", stones);
        v("gold", gold);
        v("level", level);
    }

    float playerSpeed = 0.0f;
    float playerMaxHealth = 100.0f;
    float healthRegeneration = 10.0f; // per second
    float playerTurnSpeed = 10.0f;
    float timesOfDay = 0.0f; // progress of the day, 0..1; below 0.5 is day
    int day = 0;
    int towerCount = 0;
    int fenceCount = 0;
    bool tutor = false;
    int tutorState = 0;
    int tutorReq = 0;
    float timeSpeed = 20.0f; // the first day runs this much faster than the later ones
    std::optional<std::vector<int>> spawnDays; // created with the level record
    std::optional<PlayerWeapon> axe;           // present once the first-start equipment exists
    std::optional<PlayerWeapon> pick;
    std::optional<PlayerWeapon> sword;
    std::optional<PlayerArmor> armor;
    std::optional<PlayerResource> woods;
    std::optional<PlayerResource> stones;
    std::optional<PlayerResource> gold;
    std::optional<Level> level; // present once the level record exists
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::PlayerData, 1)
