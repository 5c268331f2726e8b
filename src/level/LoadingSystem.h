#pragma once

#include "data/config/StarterData.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Joystick.h"

#include <string>

namespace Ostrel {

// The first system of the game state: completes a new player record with the starting equipment
// and counters, creates this run's lists and finds the scene objects that the other systems share.
// When the scene goes it clears the signals and stops the tweens, so the next scene starts clean.
class LoadingSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(LoadingSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("starterData", starterData);
        v("playerTag", playerTag);
        v("playerBackpackTag", playerBackpackTag);
        v("sunLightTag", sunLightTag);
        v("moonLightTag", moonLightTag);
        v("starsParticleTag", starsParticleTag);
        v("weaponTag", weaponTag);
        v("joystick", joystick);
        v("buildingTag", buildingTag);
    }

    static constexpr const char* FinishFxTag = "FinishFX";

    Platform::Ref<StarterData> starterData;
    std::string playerTag;
    std::string playerBackpackTag;
    std::string sunLightTag;
    std::string moonLightTag;
    std::string starsParticleTag;
    std::string weaponTag;
    Platform::Ref<Platform::Joystick> joystick;
    std::string buildingTag; // buildings are found by their component

    void OnInit() override;
    void OnDestroy() override;

    // First-start equipment and counters; a record that already has its axe is left as it is.
    static void SetUpNewRecord(PlayerData& record, const StarterData& starter);

private:
    // The one active object with the tag; an error naming the field when there is none.
    Platform::SceneObject& Tagged(const std::string& tag, const char* field) const;
};

} // namespace Ostrel
