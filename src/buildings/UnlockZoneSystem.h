#pragma once

#include "data/signals/UnlockZoneSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "world/LockZoneComponent.h"

#include <memory>

namespace Ostrel {

// Opens a locked zone when the fence linked to it is built: the barrier fades, the camera flies
// over the new ground while the fog draws back, the zone's fences are reinforced, and the camera
// comes home. The zone and its fences' bonus are recorded and saved at once; the flight only
// shows them, so a stop during the flight loses nothing.
class UnlockZoneSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(UnlockZoneSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("cameraTarget", cameraTarget);
    }

    // The object the camera follows; normally a child of the character at (0, 2.5, 0).
    Platform::Ref<Platform::Transform> cameraTarget;

    static constexpr float FadeTime = 4.0f;
    static constexpr float DoubleHealthBonus = 500.0f;
    static constexpr float ReinforceLead = 3.0f;   // the fences rise this long before the flight ends
    static constexpr float ReinforceRiseTime = 1.0f;
    static constexpr float ReturnTime = 1.0f;
    static constexpr float FogOpenStart = 80.0f;
    static constexpr float FogOpenEnd = 100.0f;
    static constexpr float FogClosedStart = 40.0f;
    static constexpr float FogClosedEnd = 60.0f;
    static constexpr float FogCloseTime = 3.0f;
    static constexpr float CameraHeight = 2.5f;

    void OnInit() override;
    void OnDestroy() override;

    void UnlockZone(LockZoneComponent& zone);
    void ShowUnlockedZone(LockZoneComponent& zone);
    // The reinforcement as the player sees it: the fences' second models rise and the effects play.
    void SetDoubleHealth(LockZoneComponent& zone);

    bool ShowRunning() const { return showRunning; }

private:
    // Gives the zone's fences their bonus in the scene and in the record (once per fence).
    void RecordDoubleHealth(LockZoneComponent& zone);
    Platform::Routine TimeToDoubleHealth(Platform::Ref<LockZoneComponent> zone);
    void TweenFog(float start, float end, float duration);
    Platform::Transform* CameraTarget() const;

    std::shared_ptr<UnlockZoneSignal> unlockZoneSignal;
    bool showRunning = false;
};

} // namespace Ostrel
