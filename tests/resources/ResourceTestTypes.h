#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/TypeRegistry.h"
#include "world/ResourceComponent.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Ostrel::Testing {

// Stands in for the loading systems of the real level: finds the player's parts by tag, equips a
// new record, creates the level record for `nodes` and binds their ids (index among the nodes of
// their type), hiding used-up ones.
class ResourceFixtureSetupSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(ResourceFixtureSetupSystem)
public:
    template <class V>
    void Fields(V& v)
    {
        v("nodes", nodes);
        v("axeDamage", axeDamage);
        v("pickDamage", pickDamage);
    }

    std::vector<Platform::Ref<ResourceComponent>> nodes;
    float axeDamage = 1.0f;
    float pickDamage = 1.0f;

    void OnInit() override;
};

// Notes when its object came into the scene and where it was when it was freed.
class DestroyProbe : public Platform::Component {
    OSTREL_TYPE(DestroyProbe)
public:
    struct Entry {
        std::string name;
        float bornTime = 0.0f;
        float diedTime = -1.0f; // -1 while alive
        glm::vec3 diedAt{0.0f};
    };
    static std::vector<Entry>& Journal();

    template <class V>
    void Fields(V&)
    {}

    void Awake() override;
    void OnDestroy() override;

private:
    std::size_t entry = 0;
};

const Platform::TypeRegistry& ResourceTestRegistry();

} // namespace Ostrel::Testing
