#pragma once

#include "data/config/ConfigCheck.h"
#include "platform/core/Asset.h"

#include <vector>

namespace Ostrel {

// The price lists of the upgrades, indexed by upgrade level (index 0: the first one that can be
// bought). A list's length is the number of levels there are.
class UpgradeData : public Platform::Asset {
    OSTREL_TYPE(UpgradeData)

public:
    struct Armor {
        template <class V>
        void Fields(V& v)
        {
            v("health", health);
            v("cost", cost);
        }

        float health = 0.0f; // the armor value, also added to the maximum health when bought
        float cost = 0.0f;   // gold
    };

    struct Weapon {
        template <class V>
        void Fields(V& v)
        {
            v("damage", damage);
            v("cost", cost);
        }

        float damage = 0.0f; // replaces the tool's damage when bought
        float cost = 0.0f;   // gold
    };

    template <class V>
    void Fields(V& v)
    {
        v("armor", armor);
        v("sword", sword);
        v("axe", axe);
        v("pick", pick);
    }

    std::vector<Armor> armor;
    std::vector<Weapon> sword;
    std::vector<Weapon> axe;
    std::vector<Weapon> pick;

    void Validate() const
    {
        for (std::size_t i = 0; i < armor.size(); ++i) {
            ConfigCheck::AtLeast(armor[i].health, 0.0f, ConfigCheck::Item("armor", i, "health"));
            ConfigCheck::AtLeast(armor[i].cost, 0.0f, ConfigCheck::Item("armor", i, "cost"));
        }
        CheckWeapons(sword, "sword");
        CheckWeapons(axe, "axe");
        CheckWeapons(pick, "pick");
    }

private:
    static void CheckWeapons(const std::vector<Weapon>& levels, const char* list)
    {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ConfigCheck::Above(levels[i].damage, 0.0f, ConfigCheck::Item(list, i, "damage"));
            ConfigCheck::AtLeast(levels[i].cost, 0.0f, ConfigCheck::Item(list, i, "cost"));
        }
    }
};

} // namespace Ostrel
