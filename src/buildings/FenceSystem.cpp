/*
 * Moves wood from the player's backpack into fence sites, piece by piece, and switches each site
 * between open and standing. Entering a zone selects the fence and starts the countdown in
 * OnUpdate, which launches a piece through SendResources; wood is paid at launch, while progress
 * counts at landing, in the flight callbacks. For an open site sendedResources counts launches and
 * currentResources landings, so the first runs ahead while pieces fly. The last landing leads to
 * UnlockFence, and the destroy signal from the health system leads to DestroyFence, which opens
 * the site again. Progress is written to the fence's record and saved at these steps.
 */
#include "buildings/FenceSystem.h"
#include "buildings/SiteRecords.h"

#include "platform/audio/Audio.h"
#include "data/SoundCues.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "buildings/BuildMath.h"
#include "buildings/BuildingEffects.h"
#include "buildings/FenceHealthSubSystem.h"
#include "buildings/FenceReqirementsSubSystem.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "framework/MathExtension.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"
#include "world/BuildingComponent.h"
#include "world/FenceComponent.h"
#include "world/LockZoneComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

#include <string>

namespace Ostrel {

namespace {

constexpr float DebrisRadius = 0.1f;
constexpr float DebrisKick = 5.0f;
constexpr float DebrisRest = 2.0f;   // seconds the planks lie before they shrink
constexpr float DebrisShrink = 5.0f; // seconds they take to shrink away
// World height at which doubleFence waits while its fence is down; UnlockFence moves it up to 0
// for a record with doubleHealth.
constexpr float DoubleFenceParked = -2.5f;

} // namespace

void FenceSystem::OnInit()
{
    // timeToSend doubles as the running countdown, so its starting value is kept here to reset it
    // after each launch.
    saveTime = timeToSend;
    if (!game || !game->playerTriggerComponent)
        throw Platform::EngineError(Path() + ": the game data has no player trigger listener to listen to");
    PlayerTriggerListenerComponent& listener = *game->playerTriggerComponent;
    listener.OnFenceZoneEnterEvent.Add([this](Platform::Transform& zone) { PlayerFenceZoneEnter(zone); }, this);
    listener.OnFenceZoneExitEvent.Add([this](Platform::Transform& zone) { PlayerFenceZoneExit(zone); }, this);

    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    recalculateNavMeshSignal = SignalRegistry::Get<RecalculateNavMeshSignal>();
    destroyFenceSignal = SignalRegistry::Get<DestroyFenceSignal>();
    unlockZoneSignal = SignalRegistry::Get<UnlockZoneSignal>();
    tutorChangeStateSignal = SignalRegistry::Get<TutorChangeStateSignal>();
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    destroyFenceSignal->Subscribe<&FenceSystem::DestroyFence>(*this);

    fenceRequirementsSubSystem = &Bootstrap::GetSystem<FenceReqirementsSubSystem>();
    fenceHealthSubSystem = &Bootstrap::GetSystem<FenceHealthSubSystem>();
}

void FenceSystem::OnUpdate()
{
    // In the first frame rather than at start-up: a site that completes here opens zones and
    // tells the tutorial, whose systems may start after this one.
    if (!settled) {
        settled = true;
        SettleRestoredSites();
    }
    // The countdown stands still outside a zone and goes on from where it stopped at the next
    // entry.
    if (!sendResources) return;
    timeToSend -= Platform::Time::deltaTime();
    if (timeToSend <= 0.0f) {
        // Reset to the full interval, not increased by it, so a slow frame launches one piece and
        // never a burst. With an interval of 0.1 and frames of 0.03 the launch comes in the fourth
        // frame.
        timeToSend = saveTime;
        if (FenceComponent* fence = currentFence.Get()) SendResources(*fence);
    }
}

// Credits pieces that were paid for but still flying when the game was saved, since their flights
// are not restored. A site of cost 10 saved with 10 sent and 8 landed counts 10 here and is
// completed at once.
void FenceSystem::SettleRestoredSites()
{
    for (const auto& ref : game->levelFences) {
        FenceComponent* fence = ref.Get();
        if (!fence || fence->builded || fence->sendedResources <= fence->currentResources) continue;
        fence->currentResources = fence->sendedResources;
        RefreshSendedResourcesData(*fence);
        if (fenceRequirementsSubSystem) fenceRequirementsSubSystem->RefreshText(*fence);
        if (fence->currentResources >= fence->cost) UnlockFence(*fence);
    }
}

LevelFence& FenceSystem::Record(const FenceComponent& fence) const
{
    return SiteRecords::Of(player.Get(), fence);
}

void FenceSystem::PlayerFenceZoneEnter(Platform::Transform& zone)
{
    // The trigger reports the zone's own transform; the FenceComponent sits on its parent.
    Platform::Transform* parent = zone.parent();
    FenceComponent* fence = parent ? parent->sceneObject().GetComponent<FenceComponent>() : nullptr;
    if (!fence) return; // a zone tagged for fences outside a fence site
    sendResources = true;
    currentFence = fence;
    ActivateZoneEffect(true, fence->zoneOutline.Get());
}

// Only stops further launches. Pieces already in the air still land and count, and currentFence
// stays set until another fence zone is entered.
void FenceSystem::PlayerFenceZoneExit(Platform::Transform&)
{
    sendResources = false;
    if (FenceComponent* fence = currentFence.Get()) ActivateZoneEffect(false, fence->zoneOutline.Get());
}

// Throws when the template or the backpack is missing. SendResources calls it before it touches
// wood or counters, so a failure here costs the player nothing.
Platform::Transform& FenceSystem::CreatePiece()
{
    if (!wood) throw Platform::DataError(Path() + ".wood is not set: fences need a wood piece template");
    if (!game->playerBackpack) throw Platform::EngineError("the game data has no player backpack");
    Platform::SceneObject& piece =
        scene().Instantiate(*wood, game->playerBackpack->position(), BuildingEffects::RandomRotation(*this));
    piece.SetActive(true);
    return piece.transform();
}

void FenceSystem::SendResources(FenceComponent& fence)
{
    if (fence.resType != EResources::wood) return;
    PlayerResource* woods = player->woods ? &*player->woods : nullptr;
    // A whole piece must be there to leave: a fractional rest never sends a counter below zero.
    if (!woods || woods->count < 1.0f) return;

    if (fence.builded) {
        // Compares with pieces launched, not landed, so no more fly than the repair needs. With a
        // cost of 3 and 3 in the air nothing leaves; a landing lowers both to 2 and the balance
        // holds.
        if (fence.rebuildSendedResources >= fence.rebuildCost) return;
        Platform::Transform& piece = CreatePiece();
        ParabolaMoveNoScale(piece, fence.transform(), FlightTime, FlightHeight, fence);
        fence.rebuildSendedResources += 1;
        woods->count -= 1.0f;
        refreshResourcesSignal->Dispatch(EResources::wood);
        // Saved now, with the repair this piece will make: the wood has left the backpack.
        if (fenceHealthSubSystem) fenceHealthSubSystem->RefreshHealthData(fence);
        return;
    }

    // An empty plank list has to stop here, because PlankIndex would answer 0 and index into
    // nothing.
    if (fence.sendedResources >= fence.cost || fence.partsTransform.empty()) return;
    Platform::Transform& piece = CreatePiece();
    // Build pieces stay on the planks after landing; this list lets UnlockFence remove them when
    // the finished fence appears.
    fence.sendedRes.emplace_back(&piece);
    const int planks = static_cast<int>(fence.partsTransform.size());
    // Uses the count before this launch, so the first piece is number 0. With 4 planks and a cost
    // of 8, piece 5 gives 2.5 and goes to plank 2, while piece 7 gives 3.5, rounds to 4 and is
    // clamped to plank 3.
    Platform::Transform* plank =
        fence.partsTransform[static_cast<std::size_t>(BuildMath::PlankIndex(planks, fence.cost, fence.sendedResources))].Get();
    ParabolaMove(piece, plank ? *plank : fence.transform(), FlightTime, FlightHeight, fence);
    woods->count -= 1.0f;
    refreshResourcesSignal->Dispatch(EResources::wood);
    fence.sendedResources += 1;
    RefreshSendedResourcesData(fence);
}

// Flight of a build piece: it turns and scales to match its plank while a value tween from 0 to 1
// carries it along the arc. The start point is fixed at launch, but the end is read at each step,
// so the piece follows a target that moves.
void FenceSystem::ParabolaMove(Platform::Transform& piece, Platform::Transform& point, float time, float height,
                               FenceComponent& fence)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(piece);
    const glm::vec3 start = piece.position();
    Platform::Ref<Platform::Transform> pieceRef(&piece);
    Platform::Ref<Platform::Transform> pointRef(&point);
    Platform::Ref<FenceComponent> fenceRef(&fence);
    tweens.Rotate(piece, point.rotation(), time);
    tweens.Scale(piece, point.lossyScale(), time);
    ++inFlight;
    tweens.Value(0.0f, 1.0f, time, [pieceRef, pointRef, start, height](float t) {
            if (pieceRef && pointRef) pieceRef->SetPosition(MathExtension::Parabola(start, pointRef->position(), height, t));
        })
        .SetTarget(piece)
        .OnComplete([this, pieceRef, fenceRef] {
            // Lowered before the early return, so the count stays right even when the site is
            // gone.
            --inFlight;
            FenceComponent* site = fenceRef.Get();
            if (!site) return;
            // Read before CheckUnlockZoneRequirements, which may destroy this piece together with
            // the others.
            const glm::vec3 landed = pieceRef ? pieceRef->position() : site->transform().position();
            site->currentResources += 1;
            if (fenceRequirementsSubSystem) fenceRequirementsSubSystem->RefreshText(*site, site->resType);
            CheckUnlockZoneRequirements(*site);
            // If this landing completed the fence, UnlockFence has already saved the record with
            // its counters back at zero.
            if (!site->builded) RefreshSendedResourcesData(*site);
            BuildingEffects::Spawn(scene(), buildEffect.Get(), landed - glm::vec3(0.0f, EffectDrop, 0.0f));
            hapticSignal->Dispatch(EHapticType::fenceBuilding);
        });
}

// Flight of a repair piece: it aims at the fence itself, keeps its rotation and scale, and is
// removed on landing.
void FenceSystem::ParabolaMoveNoScale(Platform::Transform& piece, Platform::Transform& point, float time, float height,
                                      FenceComponent& fence)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(piece);
    const glm::vec3 start = piece.position();
    Platform::Ref<Platform::Transform> pieceRef(&piece);
    Platform::Ref<Platform::Transform> pointRef(&point);
    Platform::Ref<FenceComponent> fenceRef(&fence);
    // Remembered at launch because checking builded alone is not enough: a fence could fall and be
    // built again during the flight, and the old piece would then repair the new fence.
    const int generation = fenceGeneration[fence.id];
    ++inFlight;
    tweens.Value(0.0f, 1.0f, time, [pieceRef, pointRef, start, height](float t) {
            if (pieceRef && pointRef) pieceRef->SetPosition(MathExtension::Parabola(start, pointRef->position(), height, t));
        })
        .SetTarget(piece)
        .OnComplete([this, pieceRef, fenceRef, generation] {
            --inFlight;
            FenceComponent* site = fenceRef.Get();
            const glm::vec3 landed = pieceRef ? pieceRef->position() : site ? site->transform().position() : glm::vec3(0.0f);
            // Its work is done on landing; left lying at the fence's foot, every repair would add one more.
            if (pieceRef) scene().Destroy(pieceRef->sceneObject());
            if (!site) return;
            // The fence fell while this piece flew: it repairs nothing and leaves the open site alone.
            if (!site->builded || fenceGeneration[site->id] != generation) return;
            site->rebuildCost -= 1;
            // Must come before AddRebuildResource, which saves the health plus the pieces still
            // flying. At health 60 with two pieces worth 12 in the air, 84 is saved; after one
            // lands it is 72 plus 12, again 84. Lowered later, the landed piece would count twice.
            site->rebuildSendedResources -= 1;
            if (fenceRequirementsSubSystem) fenceRequirementsSubSystem->RebuildCost(*site);
            if (fenceHealthSubSystem) fenceHealthSubSystem->AddRebuildResource(*site);
            // AddRebuildResource clamps to exactly maxHealth, so equality is a sound test for a
            // finished repair.
            if (site->currentHealth == site->maxHealth) sendResources = false;
            BuildingEffects::Spawn(scene(), buildEffect.Get(), landed - glm::vec3(0.0f, EffectDrop, 0.0f));
        });
}

void FenceSystem::CheckUnlockZoneRequirements(FenceComponent& fence)
{
    // Landings raise the count one at a time, so it meets the cost exactly, and by then every
    // launched piece has landed.
    if (fence.builded || fence.currentResources != fence.cost) return;
    UnlockFence(fence);
    // Here and not in UnlockFence: a fence restored at start-up is not news.
    services().Get<Platform::Audio>().PlayEffect(SoundCues::fenceCompleted);
    // Entering a zone is what turns sending on again, so a player who stays put does not start
    // paying for repairs unasked.
    sendResources = false;
}

// Turns an open site into a standing fence, for the last landing as well as for a restored site.
// It opens what depends on this fence, clears the pieces, swaps the site for the building and
// saves. DestroyFence has to undo the visible and physical switches made here, so change the two
// together.
void FenceSystem::UnlockFence(FenceComponent& fence)
{
    BuildingEffects::DesignEvent(*this, "Fence_" + std::to_string(fence.id) + " Builded");
    if (player->tutor) tutorChangeStateSignal->Dispatch(3);
    if (LockZoneComponent* zone = fence.unlockableZone.Get()) unlockZoneSignal->Dispatch(*zone);
    if (FenceComponent* next = fence.unlockableFence.Get()) {
        LevelFence& nextRecord = Record(*next);
        // Only a site that is neither open nor standing opens: a standing fence is never paid twice.
        if (!nextRecord.available && !nextRecord.builded && !next->builded) {
            // Reaches the disk with the save inside RefreshData below.
            nextRecord.available = true;
            BuildingEffects::SetActive(next->fenceBuildZone.Get(), true);
        }
    }
    for (const auto& piece : fence.sendedRes)
        if (piece) scene().Destroy(piece->sceneObject());

    fence.sendedResources = 0;
    fence.currentResources = 0;
    BuildingEffects::SetActive(fence.fenceBuilding.Get(), true);
    BuildingEffects::SetActive(fence.fenceBuildZone.Get(), false);
    fence.builded = true;
    if (fence.fenceHealthCollider) fence.fenceHealthCollider->SetEnabled(true);
    if (fence.buildingComponent) fence.buildingComponent->targetAI = true;
    BuildingEffects::SetActive(fence.foundation.Get(), false);
    player->fenceCount += 1;
    RefreshData(fence, true);
    if (BuildingComponent* building = fence.buildingComponent.Get()) {
        bool known = false;
        // DestroyFence leaves the building in this list and only clears targetAI, so a fence built
        // a second time is already there and must not be added twice.
        for (const auto& entry : game->buildings) known = known || entry.Get() == building;
        if (!known) game->buildings.emplace_back(building);
    }
    if (Record(fence).doubleHealth && fence.doubleFence)
        scene().Module<Platform::TweenManager>().MoveY(*fence.doubleFence, 0.0f, 1.0f);
    // Requested once the building and its collider have been switched, here and in DestroyFence,
    // because both change where characters can walk.
    recalculateNavMeshSignal->Dispatch();
    Bootstrap::SaveGame();
}

// Answers the signal that TakeDamage dispatches at zero health, and returns the site to its open
// state with nothing paid.
void FenceSystem::DestroyFence(FenceComponent& fence)
{
    BuildingEffects::DesignEvent(*this, "Fence_" + std::to_string(fence.id) + " Destroyed");
    // Voids the repair pieces in flight: each compares the number it left with against this one on
    // landing.
    fenceGeneration[fence.id] += 1;
    player->fenceCount -= 1;
    RefreshData(fence, false);
    BuildingEffects::SetActive(fence.fenceBuildZone.Get(), true);
    // TakeDamage ignores a fence at zero health, so the rebuilt fence needs its health back.
    fence.currentHealth = fence.maxHealth;
    if (fence.fenceHealthCollider) fence.fenceHealthCollider->SetEnabled(false);
    fence.builded = false;
    BuildingEffects::SetActive(fence.foundation.Get(), true);
    // The debris is copied from the planks as they lean now, so this has to run before
    // SetStartPositions straightens and hides them.
    ActivatePhysics(fence);
    SetStartPositions(fence);
    fence.InitAllFields();
    // Repair pieces still in the air are void now (they land on nothing).
    fence.rebuildSendedResources = 0;
    if (fenceRequirementsSubSystem) fenceRequirementsSubSystem->InitFenceRequirements(fence);
    if (fence.buildingComponent) fence.buildingComponent->targetAI = false;
    if (fence.doubleFence) {
        // A rise still under way would lift doubleFence again after it has been parked.
        scene().Module<Platform::TweenManager>().KillTweensOf(*fence.doubleFence);
        BuildingEffects::SetWorldHeight(*fence.doubleFence, DoubleFenceParked);
    }
    recalculateNavMeshSignal->Dispatch();
}

// Serves both completion and fall: either way the record restarts with no pieces counted and full
// health, and only builded differs.
void FenceSystem::RefreshData(FenceComponent& fence, bool state)
{
    LevelFence& record = Record(fence);
    record.builded = state;
    record.currentResources = 0;
    record.sendedResources = 0;
    record.currentHealth = fence.maxHealth;
    Bootstrap::SaveGame();
}

// Both counters are saved, because SettleRestoredSites finds unfinished flights by the difference
// between them.
void FenceSystem::RefreshSendedResourcesData(FenceComponent& fence)
{
    LevelFence& record = Record(fence);
    record.currentResources = fence.currentResources;
    record.sendedResources = fence.sendedResources;
    Bootstrap::SaveGame();
}

void FenceSystem::ActivateZoneEffect(bool state, Platform::Transform* zone)
{
    BuildingEffects::ActivateZoneEffect(scene(), zone, state);
}

void FenceSystem::ActivatePhysics(FenceComponent& fence)
{
    Platform::Random& random = services().Get<Platform::Random>();
    const int debrisLayer = scene().settings().LayerIndex("Piece");
    for (const auto& ref : fence.partsTransform) {
        Platform::Transform* plank = ref.Get();
        if (!plank) continue;
        Platform::SceneObject& copy = scene().Instantiate(plank->sceneObject(), plank->position(), plank->rotation());
        // The plank's local scale is relative to its parent, so the free copy takes the world
        // scale to look the same size.
        copy.transform().SetLocalScale(plank->lossyScale());
        copy.SetActive(true);
        // On the pieces' layer the planks fall on the ground but never shove the character.
        if (debrisLayer >= 0) copy.SetLayer(debrisLayer);
        copy.AddComponent<Platform::CapsuleCollider>().radius = DebrisRadius;
        auto& body = copy.AddComponent<Platform::Rigidbody>();
        // The upper bound is excluded, so a and b are each -1, 0 or 1. With 1 and 0 the impulse is
        // (5, -5, 0): always downward, sometimes with no sideways push.
        const int a = random.Range(-1, 2);
        const int b = random.Range(-1, 2);
        body.AddForce(glm::vec3(DebrisKick * static_cast<float>(a), -DebrisKick, DebrisKick * static_cast<float>(b)),
                      Platform::ForceMode::Impulse);
        Platform::StartRoutine(*this, TimeToScaleParts(Platform::Ref<Platform::Transform>(&copy.transform())));
    }
}

// Takes the Ref by value, so it lives in the coroutine across the wait, and checks it again after
// each delay. A plank lies for 2 seconds, shrinks for 5 and is then destroyed.
Platform::Routine FenceSystem::TimeToScaleParts(Platform::Ref<Platform::Transform> part)
{
    co_await Platform::WaitForSeconds{DebrisRest};
    if (!part) co_return;
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.Scale(*part, 0.0f, DebrisShrink).OnComplete([part, &tweens] {
        if (!part) return;
        tweens.KillTweensOf(*part);
        part->sceneObject().scene()->Destroy(part->sceneObject());
    });
}

// Puts the planks back to their recorded world positions and local angles, so the next fence built
// here stands straight. A plank without a recorded value keeps its current one.
void FenceSystem::SetStartPositions(FenceComponent& fence)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    for (std::size_t i = 0; i < fence.partsTransform.size(); ++i) {
        Platform::Transform* plank = fence.partsTransform[i].Get();
        if (!plank) continue;
        tweens.KillTweensOf(*plank); // a lean still turning would undo the reset
        if (i < fence.partsStartPos.size()) plank->SetPosition(fence.partsStartPos[i]);
        if (i < fence.partsStartRotation.size()) plank->SetLocalEulerAngles(fence.partsStartRotation[i]);
    }
    BuildingEffects::SetActive(fence.fenceBuilding.Get(), false);
}

} // namespace Ostrel
