/*
 * Turns the player's resources into towers and takes fallen towers back to building sites. A zone
 * enter event sets currentTower and sendResources, and OnUpdate then calls SendResources at a
 * fixed interval. A piece is counted twice, in sendedResources when it leaves and in
 * currentResources when it lands; the first stops overpaying, the second decides through
 * CheckBuildTowerRequirements when UnlockTower runs. Tween completions carry control from launch
 * to landing, so they hold Refs and test them before use. The count arrays are shared with the
 * player's record, and both launches and landings save the game.
 */
#include "buildings/TowersSystem.h"
#include "buildings/SiteRecords.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "buildings/BuildMath.h"
#include "buildings/BuildingEffects.h"
#include "buildings/TowerReqirementsSubSystem.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "framework/MathExtension.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "world/BuildingComponent.h"
#include "world/FenceComponent.h"
#include "world/PlayerTriggerListenerComponent.h"
#include "world/TowerComponent.h"

#include <algorithm>
#include <string>

namespace Ostrel {

namespace {

// Pieces of different kinds leaving on one tick start apart and fly at different heights.
float StartShift(EResources kind) { return kind == EResources::wood ? 0.0f : kind == EResources::stone ? 0.1f : 0.2f; }
float FlightHeight(EResources kind) { return kind == EResources::wood ? 4.0f : kind == EResources::stone ? 5.0f : 6.0f; }

// Gives the count for entry i by reference, so callers can write through it. Missing or short
// arrays throw instead of reading past the end.
int& At(const SharedCounts& counts, std::size_t i)
{
    if (!counts || i >= counts->size()) throw Platform::EngineError("a tower's counts are shorter than its kinds");
    return (*counts)[i];
}

Platform::Transform* BuildZone(const TowerComponent& tower)
{
    return tower.triggerCollider ? &tower.triggerCollider->transform() : nullptr;
}

// DestroyTower leaves the building in the list, so a tower raised again must not be added a second
// time.
void AddBuilding(GameData& game, BuildingComponent* building)
{
    if (!building) return;
    for (const auto& known : game.buildings)
        if (known.Get() == building) return;
    game.buildings.emplace_back(building);
}

} // namespace

void TowersSystem::OnInit()
{
    // timeToSend is loaded as the interval and then used as the countdown, so the interval is kept
    // in saveTime to restart it.
    saveTime = timeToSend;
    towerReqirementSubSystem = &Bootstrap::GetSystem<TowerReqirementsSubSystem>();
    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    destroyTowerSignal = SignalRegistry::Get<DestroyTowerSignal>();
    recalculateNavMeshSignal = SignalRegistry::Get<RecalculateNavMeshSignal>();
    tutorChangeStateSignal = SignalRegistry::Get<TutorChangeStateSignal>();
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    if (!game || !game->playerTriggerComponent)
        throw Platform::EngineError(Path() + ": the game data has no player trigger listener to listen to");
    PlayerTriggerListenerComponent& listener = *game->playerTriggerComponent;
    listener.OnBuildTowerZoneEnterEvent.Add([this](Platform::Transform& zone) { PlayerBuildTowerZoneEnter(zone); }, this);
    listener.OnBuildTowerZoneExitEvent.Add([this](Platform::Transform& zone) { PlayerBuildTowerZoneExit(zone); }, this);
    destroyTowerSignal->Subscribe<&TowersSystem::DestroyTower>(*this);
}

void TowersSystem::OnUpdate()
{
    // Settling can complete a tower, and UnlockTower dispatches signals fetched in OnInit, so this
    // waits for the first update and then runs once.
    if (!settled) {
        settled = true;
        SettleRestoredSites();
    }
    if (!sendResources) return;
    timeToSend -= Platform::Time::deltaTime();
    if (timeToSend <= 0.0f) {
        timeToSend = saveTime;
        if (TowerComponent* tower = currentTower.Get()) SendResources(*tower);
    }
}

void TowersSystem::SettleRestoredSites()
{
    for (const auto& ref : game->levelTowers) {
        TowerComponent* tower = ref.Get();
        if (!tower || tower->builded) continue;
        // Ten placed parts put the body at 10 * 0.062 - 3.75 = -3.13.
        if (tower->tower && tower->currentBuildPartIndex > 0)
            BuildingEffects::SetWorldHeight(*tower->tower,
                                            static_cast<float>(tower->currentBuildPartIndex) * BodyStep + BodyStart);
        bool changed = false;
        for (std::size_t i = 0; i < tower->resTypes.size(); ++i) {
            // A piece that was paid for but had not landed when the game was saved has no tween
            // left to finish it. With 5 sent and 3 landed, the landed count becomes 5.
            int& landed = At(tower->currentResources, i);
            const int sent = At(tower->sendedResources, i);
            if (sent > landed) {
                landed = sent;
                changed = true;
            }
        }
        if (!changed) continue;
        if (towerReqirementSubSystem) towerReqirementSubSystem->RefreshText(*tower);
        RefreshSendedResourceData(*tower);
        // The raised counts may already cover the whole cost, and then no later landing would come
        // to trigger the check.
        CheckBuildTowerRequirements(*tower);
    }
}

LevelTower& TowersSystem::Record(const TowerComponent& tower) const
{
    return SiteRecords::Of(player.Get(), tower);
}

void TowersSystem::PlayerBuildTowerZoneEnter(Platform::Transform& zone)
{
    // The zone passed in is a child of the tower. A zone whose parent has no TowerComponent is
    // ignored, and the current tower stays as it was.
    Platform::Transform* parent = zone.parent();
    TowerComponent* tower = parent ? parent->sceneObject().GetComponent<TowerComponent>() : nullptr;
    if (!tower) return;
    sendResources = true;
    currentTower = tower;
    BuildingEffects::ActivateZoneEffect(scene(), tower->zoneOutline.Get(), true);
}

void TowersSystem::PlayerBuildTowerZoneExit(Platform::Transform&)
{
    // Stops new payments only; pieces in the air still land and count. currentTower stays set
    // until the next enter.
    sendResources = false;
    if (TowerComponent* tower = currentTower.Get())
        BuildingEffects::ActivateZoneEffect(scene(), tower->zoneOutline.Get(), false);
}

PlayerResource* TowersSystem::Counter(EResources kind) const
{
    switch (kind) {
    case EResources::wood: return player->woods ? &*player->woods : nullptr;
    case EResources::stone: return player->stones ? &*player->stones : nullptr;
    case EResources::gold: return player->gold ? &*player->gold : nullptr;
    }
    return nullptr;
}

const Platform::SceneObject* TowersSystem::Template(EResources kind) const
{
    switch (kind) {
    case EResources::wood: return wood.Get();
    case EResources::stone: return stone.Get();
    case EResources::gold: return gold.Get();
    }
    return nullptr;
}

void TowersSystem::SendResources(TowerComponent& tower)
{
    if (tower.builded) return;
    // Entry i means the same kind in resTypes, costs and both count arrays, so a skipped kind must
    // keep its index.
    for (std::size_t i = 0; i < tower.resTypes.size() && i < tower.costs.size(); ++i) {
        const EResources kind = tower.resTypes[i];
        if (kind != EResources::wood && kind != EResources::stone && kind != EResources::gold) continue;
        // Sending stops by the sent count, not the landed one. With a cost of 5, 4 landed and 1 in
        // the air, nothing more leaves.
        PlayerResource* counter = Counter(kind);
        // A whole piece must be there to leave, so no counter ever goes below zero.
        if (At(tower.sendedResources, i) >= tower.costs[i] || !counter || counter->count < 1.0f) continue;
        const Platform::SceneObject* source = Template(kind);
        if (!source) throw Platform::DataError(Path() + ": no piece template for " + std::string(kind == EResources::wood ? "wood" : kind == EResources::stone ? "stone" : "gold"));
        if (!game->playerBackpack) throw Platform::EngineError("the game data has no player backpack");
        const glm::vec3 from = game->playerBackpack->position() + glm::vec3(0.0f, 0.0f, StartShift(kind));
        Platform::SceneObject& piece = scene().Instantiate(*source, from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        piece.SetActive(true);
        ParabolaMove(piece.transform(), tower.target, PieceFlightTime, FlightHeight(kind), tower, static_cast<int>(i));
        // The price is taken at launch along with the sent count, and the save below comes after
        // both, so a reload finds the piece paid and SettleRestoredSites can credit it.
        counter->count -= 1.0f;
        refreshResourcesSignal->Dispatch(kind);
        At(tower.sendedResources, i) += 1;
        tower.allSendedRes += 1;
        SendBuildParts(tower);
        Bootstrap::SaveGame();
    }
}

// Flies one piece to a fixed point and credits it on landing. The index, not the kind, travels
// with it, so the landing counts for the entry that was charged.
void TowersSystem::ParabolaMove(Platform::Transform& piece, glm::vec3 point, float time, float height,
                                TowerComponent& tower, int index)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(piece);
    const glm::vec3 start = piece.position();
    Platform::Ref<Platform::Transform> pieceRef(&piece);
    Platform::Ref<TowerComponent> towerRef(&tower);
    ++inFlight;
    // The tween runs a plain progress value from 0 to 1, and the callback places the piece on the
    // arc for it. SetTarget ties the tween to the piece so that KillTweensOf can find it.
    tweens.Value(0.0f, 1.0f, time, [pieceRef, start, point, height](float t) {
            if (pieceRef) pieceRef->SetPosition(MathExtension::Parabola(start, point, height, t));
        })
        .SetTarget(piece)
        .OnComplete([this, pieceRef, towerRef, index] {
            // Lowered before the early return, so a landing on a vanished tower still leaves the
            // counter right.
            --inFlight;
            if (pieceRef) scene().Destroy(pieceRef->sceneObject());
            TowerComponent* site = towerRef.Get();
            if (!site) return;
            const auto i = static_cast<std::size_t>(index);
            At(site->currentResources, i) += 1;
            if (towerReqirementSubSystem && i < site->resTypes.size())
                towerReqirementSubSystem->RefreshText(*site, site->resTypes[i]);
            CheckBuildTowerRequirements(*site);
            RefreshSendedResourceData(*site);
        });
}

// Spreads the construction parts over the payment. A piece may launch no part or several, and the
// carry is stored in sendedCount and handed in again with the next piece.
void TowersSystem::SendBuildParts(TowerComponent& tower)
{
    const int parts = static_cast<int>(tower.towerParts.size());
    const BuildMath::PartsShare share = BuildMath::BuildPartsFor(tower.sendedCount, parts, tower.allResRequirements);
    tower.sendedCount = share.carry;
    for (int n = 0; n < share.launch; ++n) LaunchPart(tower);
}

void TowersSystem::LaunchPart(TowerComponent& tower)
{
    // Once all parts are out the index equals the part count, and further calls do nothing.
    if (tower.currentBuildPartIndex < 0 || tower.currentBuildPartIndex >= static_cast<int>(tower.towerParts.size())) return;
    Platform::Transform* point = tower.towerParts[static_cast<std::size_t>(tower.currentBuildPartIndex)].Get();
    if (!point || !game->playerBackpack) return;
    Platform::SceneObject& copy =
        scene().Instantiate(point->sceneObject(), game->playerBackpack->position(), BuildingEffects::RandomRotation(*this));
    copy.transform().SetLocalScale(glm::vec3(1.0f));
    copy.SetActive(true);
    ParabolaMoveTowerParts(copy.transform(), *point, PartFlightTime, PartFlightHeight);
    // The copies stay in the world after landing to form the unfinished tower, and are kept here
    // for UnlockTower to destroy.
    tower.sendedRes.emplace_back(&copy.transform());
    if (Platform::Transform* body = tower.tower.Get()) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        // Parts can launch faster than the 0.2 s rise takes, so the running rise is dropped before
        // a new one starts from the height reached.
        tweens.KillTweensOf(*body);
        tweens.MoveY(*body, static_cast<float>(tower.currentBuildPartIndex) * BodyStep + BodyStart, 0.2f);
    }
    // The index is also the number of parts launched, and it is saved because SettleRestoredSites
    // derives the body's height from it.
    tower.currentBuildPartIndex += 1;
    Record(tower).currentBuildPartIndex = tower.currentBuildPartIndex;
    Bootstrap::SaveGame();
}

void TowersSystem::ParabolaMoveTowerParts(Platform::Transform& part, Platform::Transform& point, float time, float height)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(part);
    const glm::vec3 start = part.position();
    Platform::Ref<Platform::Transform> partRef(&part);
    Platform::Ref<Platform::Transform> pointRef(&point);
    tweens.Rotate(part, point.rotation(), time);
    tweens.Scale(part, point.lossyScale(), time);
    tweens.Value(0.0f, 1.0f, time, [partRef, pointRef, start, height](float t) {
            if (partRef && pointRef) partRef->SetPosition(MathExtension::Parabola(start, pointRef->position(), height, t));
        })
        .SetTarget(part)
        .OnComplete([partRef, &tweens] {
            if (partRef) tweens.KillTweensOf(*partRef);
        });
}

void TowersSystem::CheckBuildTowerRequirements(TowerComponent& tower)
{
    if (tower.builded) return;
    // Every kind must match its cost exactly. With costs 5 and 3 and landings 5 and 2, one kind of
    // two is complete and the tower waits.
    std::size_t complete = 0;
    for (std::size_t i = 0; i < tower.resTypes.size() && i < tower.costs.size(); ++i)
        if (At(tower.currentResources, i) == tower.costs[i]) ++complete;
    if (complete == tower.resTypes.size()) UnlockTower(tower);
}

void TowersSystem::UnlockTower(TowerComponent& tower)
{
    BuildingEffects::DesignEvent(*this, "Tower_" + std::to_string(tower.id) + " Builded");
    hapticSignal->Dispatch(EHapticType::towerBuilding);
    if (player->tutor) tutorChangeStateSignal->Dispatch(2);
    if (tower.unlockParticle) tower.unlockParticle->Play();

    BuildingEffects::SetActive(BuildZone(tower), false);
    // From here SendResources and CheckBuildTowerRequirements return at once for this tower, so it
    // is not unlocked again until DestroyTower clears the flag.
    tower.builded = true;
    BuildingEffects::SetActive(tower.tower.Get(), true);
    BuildingEffects::SetActive(tower.muzzle.Get(), true);
    // Hides the placeholder parts through the parent of the first one, which counts on them
    // sharing it.
    if (!tower.towerParts.empty() && tower.towerParts[0])
        if (Platform::Transform* container = tower.towerParts[0]->parent()) container->sceneObject().SetActive(false);
    // Standing as a restored tower stands: up at its height, hittable, a target, on the navmesh.
    if (Platform::Transform* body = tower.tower.Get()) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        // The rise from the last part may still be running and would pull the body towards its
        // lower height.
        tweens.KillTweensOf(*body);
        tweens.MoveY(*body, BuiltHeight, BodyRiseTime);
    }
    if (tower.healthCollider) tower.healthCollider->SetEnabled(true);
    tower.currentHealth = tower.maxHealth;
    if (tower.buildingComponent) tower.buildingComponent->targetAI = true;
    AddBuilding(*game, tower.buildingComponent.Get());

    LevelTower& record = Record(tower);
    record.builded = true;
    record.currentHealth = tower.maxHealth;
    for (const auto& part : tower.sendedRes)
        if (part) scene().Destroy(part->sceneObject());

    // A link opens only a site that is neither open nor standing: nothing is paid for twice.
    if (TowerComponent* next = tower.unlockableTower.Get()) {
        LevelTower& nextRecord = Record(*next);
        if (!nextRecord.available && !nextRecord.builded && !next->builded) {
            BuildingEffects::SetActive(BuildZone(*next), true);
            nextRecord.available = true;
        }
    }
    if (FenceComponent* fence = tower.unlockableFence.Get()) {
        auto it = player->level->fencesDictionary.find(fence->id);
        if (it != player->level->fencesDictionary.end() && !it->second.available && !it->second.builded && !fence->builded) {
            it->second.available = true;
            BuildingEffects::SetActive(fence->fenceBuildZone.Get(), true);
        }
    }
    ActivateBuildEffect(tower.tower.Get());
    tower.sendedRes.clear();
    player->towerCount += 1;
    recalculateNavMeshSignal->Dispatch();
    Bootstrap::SaveGame();
    // The payment is over even though the player may still stand here; a new enter event is needed
    // to pay again.
    sendResources = false;
}

// A pulse of 0.3 + 0.2 = 0.5 s. Its completion kills all tweens on the body, including the rise
// UnlockTower has started, so BodyRiseTime must stay shorter than the pulse.
void TowersSystem::ActivateBuildEffect(Platform::Transform* body)
{
    if (!body) return;
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Ref<Platform::Transform> target(body);
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(*body, 1.3f, 0.3f)).Append(tweens.Scale(*body, 1.0f, 0.2f));
    sequence.OnComplete([target, &tweens] {
        if (target) tweens.KillTweensOf(*target);
    });
}

// Runs on the destroy signal and turns the tower back into an open site: zone on, muzzle and
// collider off, no longer a target. The next tower and the fence it opened are not touched.
void TowersSystem::DestroyTower(TowerComponent& tower)
{
    BuildingEffects::DesignEvent(*this, "Tower_" + std::to_string(tower.id) + " Destroyed");
    if (Platform::Transform* body = tower.tower.Get()) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        tweens.KillTweensOf(*body);
        tweens.MoveY(*body, SunkHeight, 1.0f);
    }
    player->towerCount -= 1;
    BuildingEffects::SetActive(BuildZone(tower), true);
    tower.currentHealth = tower.maxHealth;
    if (tower.healthCollider) tower.healthCollider->SetEnabled(false);
    tower.builded = false;
    BuildingEffects::SetActive(tower.muzzle.Get(), false);
    if (tower.buildingComponent) tower.buildingComponent->targetAI = false;
    tower.InitAllFields();
    // The fresh count arrays are the record's again, so later payments are saved with their counts.
    LevelTower& record = Record(tower);
    record.currentResources = tower.currentResources;
    record.sendedResources = tower.sendedResources;
    // Must follow the binding above: it zeroes the record's arrays, which are now the ones the
    // tower counts in, before the labels are set up again.
    RefreshData(tower);
    if (towerReqirementSubSystem) {
        towerReqirementSubSystem->InitTowerRequirements(tower);
        towerReqirementSubSystem->RefreshText(tower);
    }
    // At the fall itself: the collider is gone now, and no tween of a new payment can swallow it.
    recalculateNavMeshSignal->Dispatch();
}

void TowersSystem::RefreshSendedResourceData(TowerComponent& tower)
{
    LevelTower& record = Record(tower);
    // The record holds the tower's own arrays (binding them again costs nothing if it already does).
    record.currentResources = tower.currentResources;
    record.sendedResources = tower.sendedResources;
    Bootstrap::SaveGame();
}

void TowersSystem::RefreshData(TowerComponent& tower)
{
    LevelTower& record = Record(tower);
    record.builded = false;
    record.currentBuildPartIndex = 0;
    if (record.currentResources) std::fill(record.currentResources->begin(), record.currentResources->end(), 0);
    if (record.sendedResources) std::fill(record.sendedResources->begin(), record.sendedResources->end(), 0);
    record.currentHealth = tower.maxHealth;
    Bootstrap::SaveGame();
}

} // namespace Ostrel
