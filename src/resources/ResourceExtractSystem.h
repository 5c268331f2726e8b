#pragma once

#include "data/config/StarterData.h"
#include "data/enums/EResources.h"
#include "data/records/PlayerResource.h"
#include "data/records/PlayerWeapon.h"
#include "data/signals/ExtractResourceSignal.h"
#include "data/signals/HapticSignal.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "data/signals/TutorChangeStateSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/run/StateDumpSection.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ostrel {

class ResourceComponent;

// Hits on trees and rocks, and the loot of slain enemies. A hit pays its share of the node's
// yield into the player's counter, knocks parts off the node, sends pieces flying into the
// backpack and saves; the hit that knocks off the last part uses the node up for good.
class ResourceExtractSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(ResourceExtractSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("development", development);
        v("resourceTag", resourceTag);
        v("woodPart", woodPart);
        v("stonePart", stonePart);
        v("resourceCountIndicator", resourceCountIndicator);
        v("starterData", starterData);
    }

    bool development = false;
    std::string resourceTag;
    Platform::Ref<Platform::SceneObject> woodPart; // piece templates, each with a Rigidbody
    Platform::Ref<Platform::SceneObject> stonePart;
    Platform::Ref<Platform::SceneObject> resourceCountIndicator; // label template for enemy loot
    // Injected when the scene offers it; only read to check the starting tools against the nodes.
    Platform::Ref<StarterData> starterData;

    // Timing of a piece: it flies under physics, then homes into the backpack while it shrinks.
    static constexpr float PieceFlightTime = 0.5f;
    static constexpr float PieceHomingTime = 0.2f;
    static constexpr float MaxPieceSpin = 400.0f; // degrees per second
    static constexpr float CountLabelTime = 0.7f;
    static constexpr float NodeRemoveDelay = 4.0f;
    static constexpr float NodeShrinkTime = 1.0f;

    void OnInit() override;
    void OnDestroy() override;

    void WeaponEnterColliderCheck(Platform::Transform& other);
    void ExtractResource(ResourceComponent& res, const PlayerWeapon& weapon, PlayerResource& playerRes);
    void ExtractResourceInEnemy(int count, EResources resType, glm::vec3 pos);
    void CreateResourcePart(glm::vec3 pos, EResources resType);
    void MoveTo(Platform::Transform& obj, float time);
    void RefreshLevelData(ResourceComponent& resource);
    void ActivateResourceEffect(Platform::Transform& resTransform);

    // Pieces spawned and not yet destroyed.
    int PiecesAlive() const;

    // Warns (one line each) about tool damages that the yield formula has to clamp for some node
    // of the scene: the starting tools, the tools of the record and the upgrade lists.
    void CheckWeaponDamages() const;

private:
    Platform::Routine TimeToMove(Platform::Ref<Platform::SceneObject> piece);
    Platform::Routine TimeToDestroyResource(Platform::Ref<Platform::SceneObject> node);
    Platform::Routine TimeToDisableCountIndicator(Platform::Ref<Platform::SceneObject> label);
    void HideCountLabelLater(const Platform::Ref<Platform::SceneObject>& label);
    void UseUp(ResourceComponent& res, PlayerResource& playerRes);
    void SpawnPieces(int count, glm::vec3 pos, EResources resType);
    int RandomDirection();

    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    std::shared_ptr<ExtractResourceSignal> extractResourceSignal;
    std::shared_ptr<TutorChangeStateSignal> tutorChangeStateSignal;
    std::shared_ptr<HapticSignal> hapticSignal;
    std::vector<Platform::Ref<Platform::SceneObject>> pieces;
    std::unordered_map<Platform::Handle, glm::vec3, Platform::HandleHash> restScales; // by node transform
    std::unordered_map<Platform::Handle, Platform::RoutineHandle, Platform::HandleHash> countLabelHides; // by label
    Platform::StateDumpSection extractionDump; // --dump-state "extraction"
};

} // namespace Ostrel
