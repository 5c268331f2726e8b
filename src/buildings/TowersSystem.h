#pragma once

#include "buildings/TowerReqirementsSubSystem.h"
#include "data/enums/EResources.h"
#include "data/signals/DestroyTowerSignal.h"
#include "data/signals/HapticSignal.h"
#include "data/signals/RecalculateNavMeshSignal.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "data/signals/TutorChangeStateSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "world/TowerComponent.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Ostrel {

struct PlayerResource;
struct LevelTower;

// Towers paid in wood, stone and gold: while the player stands in a tower's build zone, every tick
// sends one piece of each kind still owed; construction parts fly along with the payment and the
// body rises out of the ground. The landing that completes the last kind raises the tower; a tower
// at zero health sinks and its site opens for a full new payment.
class TowersSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(TowersSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("stone", stone);
        v("wood", wood);
        v("gold", gold);
        v("timeToSend", timeToSend);
    }

    Platform::Ref<Platform::SceneObject> stone; // piece templates
    Platform::Ref<Platform::SceneObject> wood;
    Platform::Ref<Platform::SceneObject> gold;
    float timeToSend = 0.1f;

    static constexpr float PieceFlightTime = 0.9f;
    static constexpr float PartFlightTime = 0.5f;
    static constexpr float PartFlightHeight = 4.0f;
    static constexpr float BodyStep = 0.062f;     // the body rises this much per placed part...
    static constexpr float BodyStart = -3.75f;    // ...from this depth
    static constexpr float BuiltHeight = 0.1f;    // where a standing tower's body sits
    static constexpr float SunkHeight = -5.0f;
    static constexpr float BodyRiseTime = 0.3f; // the last rise, when the tower is complete

    void OnInit() override;
    void OnUpdate() override;

    void PlayerBuildTowerZoneEnter(Platform::Transform& zone);
    void PlayerBuildTowerZoneExit(Platform::Transform& zone);
    void SendResources(TowerComponent& tower);
    void SendBuildParts(TowerComponent& tower);
    void CheckBuildTowerRequirements(TowerComponent& tower);
    void UnlockTower(TowerComponent& tower);
    void DestroyTower(TowerComponent& tower);
    void RefreshSendedResourceData(TowerComponent& tower);
    void RefreshData(TowerComponent& tower);

    bool IsSending() const { return sendResources; }
    int PiecesInFlight() const { return inFlight; }

private:
    void ParabolaMove(Platform::Transform& piece, glm::vec3 point, float time, float height, TowerComponent& tower,
                      int index);
    void ParabolaMoveTowerParts(Platform::Transform& part, Platform::Transform& point, float time, float height);
    void ActivateBuildEffect(Platform::Transform* body);
    void LaunchPart(TowerComponent& tower);
    PlayerResource* Counter(EResources kind) const;
    const Platform::SceneObject* Template(EResources kind) const;
    // Sites restored with pieces launched but never landed count them as landed; the body of a
    // site under construction stands as high as its placed parts.
    void SettleRestoredSites();
    LevelTower& Record(const TowerComponent& tower) const;

    float saveTime = 0.1f;
    bool sendResources = false;
    bool settled = false;
    int inFlight = 0;
    Platform::Ref<TowerComponent> currentTower;

    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    std::shared_ptr<DestroyTowerSignal> destroyTowerSignal;
    std::shared_ptr<RecalculateNavMeshSignal> recalculateNavMeshSignal;
    std::shared_ptr<TutorChangeStateSignal> tutorChangeStateSignal;
    std::shared_ptr<HapticSignal> hapticSignal;
    Platform::Ref<TowerReqirementsSubSystem> towerReqirementSubSystem;
};

} // namespace Ostrel
