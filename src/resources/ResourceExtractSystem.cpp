/*
 * Turns weapon hits into wood and stone for the player. The weapon's trigger leads to
 * WeaponEnterColliderCheck, which picks tool and counter; ExtractResource then pays the yield,
 * drops parts and, with the last part gone, hands over to UseUp. Yield from enemies arrives by
 * signal in ExtractResourceInEnemy. Both paths credit the counter at once, so the pieces flying to
 * the backpack are only show and add nothing on landing. Routines and tween callbacks hold Refs
 * and test them, because a node, piece or label may be gone by the time they run.
 */
#include "resources/ResourceExtractSystem.h"

#include "data/SoundCues.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/audio/Audio.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/run/StateDump.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "resources/YieldFormula.h"
#include "world/AttackableComponent.h"
#include "world/PlayerComponent.h"
#include "world/ResourceComponent.h"
#include "world/TriggerListenerComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace Ostrel {

namespace {

// glm takes w first, so this is the identity rotation.
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

Level& LevelOf(PlayerData& player)
{
    if (!player.level) throw Platform::EngineError("the player record has no level yet");
    return *player.level;
}

void SetActiveIfAlive(const Platform::Ref<Platform::SceneObject>& object, bool active)
{
    if (object) object->SetActive(active);
}

} // namespace

void ResourceExtractSystem::OnInit()
{
    if (!game || !game->playerWeapon)
        throw Platform::EngineError(Path() + ": the game data has no player weapon to listen to");
    auto& listener = game->playerWeapon->sceneObject().RequireComponent<TriggerListenerComponent>();
    listener.OnEnterEvent.Add([this](Platform::Transform& other) { WeaponEnterColliderCheck(other); }, this);

    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    extractResourceSignal = SignalRegistry::Get<ExtractResourceSignal>();
    tutorChangeStateSignal = SignalRegistry::Get<TutorChangeStateSignal>();
    hapticSignal = SignalRegistry::Get<HapticSignal>();
    extractResourceSignal->Subscribe<&ResourceExtractSystem::ExtractResourceInEnemy>(*this);

    CheckWeaponDamages();

    // If the system is gone when the dump calls the lambda, the Ref is empty and the section
    // reports null.
    Platform::Ref<ResourceExtractSystem> self(this);
    extractionDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "extraction", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        return {{"piecesAlive", self->PiecesAlive()}};
    });
}

void ResourceExtractSystem::OnDestroy()
{
    // OnInit can throw before it fetches the signal, which leaves the pointer null.
    if (extractResourceSignal) extractResourceSignal->Unsubscribe<&ResourceExtractSystem::ExtractResourceInEnemy>(*this);
}

// Objects without the resource tag are ignored, but a tagged one must carry both an
// AttackableComponent and a ResourceComponent. An empty resourceTag turns extraction by hits off
// altogether.
void ResourceExtractSystem::WeaponEnterColliderCheck(Platform::Transform& other)
{
    Platform::SceneObject& node = other.sceneObject();
    if (resourceTag.empty() || !node.CompareTag(resourceTag)) return;
    auto& attackable = node.RequireComponent<AttackableComponent>();
    auto& res = node.RequireComponent<ResourceComponent>();
    if (res.resourceParts.empty() || res.IsDestroyRequested()) return; // being removed

    // attackType picks the tool and the counter, while resourceType later picks the haptic, the
    // refresh signal and the pieces. The two must agree on a node: one worked with the axe has to
    // be wood.
    switch (attackable.attackType) {
    case EPlayerTypeAttack::axe:
        if (!player->axe || !player->woods) throw Platform::EngineError("the player record has no axe or wood counter");
        ExtractResource(res, *player->axe, *player->woods);
        break;
    case EPlayerTypeAttack::pick:
        if (!player->pick || !player->stones) throw Platform::EngineError("the player record has no pick or stone counter");
        ExtractResource(res, *player->pick, *player->stones);
        break;
    case EPlayerTypeAttack::sword:
        break;
    }
}

// UseUp may request the component's destruction halfway through, yet the code after the loop still
// reads res. That relies on Destroy taking effect only at the end of the frame.
void ResourceExtractSystem::ExtractResource(ResourceComponent& res, const PlayerWeapon& weapon, PlayerResource& playerRes)
{
    hapticSignal->Dispatch(res.resourceType == EResources::wood ? EHapticType::woodExtraction : EHapticType::stoneExtraction);
    Platform::Transform& nodeTransform = res.transform();
    ActivateResourceEffect(nodeTransform);
    if (res.extractEffect) res.extractEffect->Play();

    // Damage is kept in units of one part and carried between hits. With damage 2.5 and strength 2
    // a hit adds 1.25: one part falls and 0.25 stays for the next hit.
    res.damaged += weapon.damage / static_cast<float>(res.strength);
    const int count = YieldFormula::HitYield(res.resourceCount, res.resourcesPartsCount, weapon.damage);
    playerRes.count += static_cast<float>(count);
    // Must be up to date before the parts fall, since UseUp works out the unpaid rest from it.
    res.extractedResCount += count;
    refreshResourcesSignal->Dispatch(res.resourceType);
    SpawnPieces(count, nodeTransform.position(), res.resourceType);

    const int falls = std::max(YieldFormula::TruncToInt(res.damaged), 0);
    for (int i = 0; i < falls; ++i) {
        if (!res.resourceParts.empty()) {
            // Copied before pop_back destroys the list entry. A part whose object is already gone
            // still uses up one fall.
            const Platform::Ref<Platform::Transform> part = res.resourceParts.back();
            res.resourceParts.pop_back();
            if (part) part->sceneObject().SetActive(false);
            res.damaged -= 1.0f;
        }
        // Leaving at once keeps UseUp to one call: another round would find the list still empty
        // and pay the same rest again.
        if (res.resourceParts.empty()) {
            UseUp(res, playerRes);
            break;
        }
    }

    if (count != 0) {
        SetActiveIfAlive(res.resourceCountIndicator, true);
        if (res.countIndiactorText) res.countIndiactorText->SetText("+" + std::to_string(count));
        HideCountLabelLater(res.resourceCountIndicator);
    }
    Bootstrap::SaveGame();
}

void ResourceExtractSystem::UseUp(ResourceComponent& res, PlayerResource& playerRes)
{
    if (player->tutor) tutorChangeStateSignal->Dispatch(1);
    // With resourceCount 10 and 7 given by the hits, 3 more are paid. If the hits gave as much or
    // more, nothing is paid and nothing taken back.
    const int rest = res.resourceCount - res.extractedResCount;
    if (rest > 0) {
        playerRes.count += static_cast<float>(rest);
        refreshResourcesSignal->Dispatch(res.resourceType);
        SpawnPieces(rest, res.transform().position(), res.resourceType);
    }
    // Comes after the payment because it saves the game: the rest and the used node go into the
    // same save.
    RefreshLevelData(res);
    if (res.resCollider) {
        // Off at once, so no other swing of this frame lands on it; freed at the end of the frame.
        res.resCollider->SetEnabled(false);
        scene().Destroy(*res.resCollider);
    }
    // The routine runs on this system and holds the object, because the component is destroyed on
    // the next line. The object itself stays in the scene until its delayed shrink is over.
    Platform::StartRoutine(*this, TimeToDestroyResource(Platform::Ref<Platform::SceneObject>(res.sceneObject())));
    scene().Destroy(res);
}

// Marks the node inactive in the level's record under its id. A neutral node missing from the
// record is an error, while an id missing from the enemies' map is passed over.
void ResourceExtractSystem::RefreshLevelData(ResourceComponent& resource)
{
    auto markUsed = [&](std::map<int, LevelResource>& neutral, std::map<int, LevelResource>& enemies) {
        if (resource.neutralResource) {
            auto it = neutral.find(resource.id);
            if (it == neutral.end())
                throw Platform::EngineError(resource.Path() + ": node id " + std::to_string(resource.id) +
                                            " is not a key of the level's record");
            it->second.active = false;
        } else if (auto it = enemies.find(resource.id); it != enemies.end()) {
            it->second.active = false;
        }
    };
    switch (resource.resourceType) {
    case EResources::wood: {
        Level& level = LevelOf(*player);
        markUsed(level.woodsResources, level.woodsResourcesEnemies);
        break;
    }
    case EResources::stone: {
        Level& level = LevelOf(*player);
        markUsed(level.stonesResources, level.stonesResourcesEnemies);
        break;
    }
    case EResources::gold:
        break;
    }
    Bootstrap::SaveGame();
}

void ResourceExtractSystem::ActivateResourceEffect(Platform::Transform& resTransform)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.KillTweensOf(resTransform);
    // Nodes of the level stand at their own sizes, so the squeeze works on the size a node had
    // before its first hit; a killed squeeze must not leave it smaller or snap it to 1.
    if (restScales.size() > 64)
        std::erase_if(restScales, [](const auto& entry) { return !Platform::ObjectTable::Resolve(entry.first); });
    // try_emplace keeps the first size stored for a handle. A node of size 2 is squeezed to 1.8,
    // and a hit at that moment still gets 2 as its rest size.
    const glm::vec3 rest = restScales.try_emplace(resTransform.GetHandle(), resTransform.localScale()).first->second;
    glm::vec3 recoil(0.0f);
    // The negative factor points away from the player: with the player at x 1 and the node at x 3,
    // (1 - 3) * -4 gives 8.
    if (game && game->player) recoil = (game->player->position() - resTransform.position()) * -4.0f;
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(resTransform, rest * 0.9f, 0.1f))
        .Append(tweens.Scale(resTransform, rest, 0.1f))
        .Insert(0.0f, tweens.PunchRotation(resTransform, recoil, 0.2f, 1, 1.0f))
        .SetTarget(resTransform);
}

// Credits an enemy's yield one piece and one count at a time. For gold, or when the record lacks
// the counter, counter stays null and no piece is made.
void ResourceExtractSystem::ExtractResourceInEnemy(int count, EResources resType, glm::vec3 pos)
{
    PlayerResource* counter = nullptr;
    if (resType == EResources::stone && player->stones) counter = &*player->stones;
    if (resType == EResources::wood && player->woods) counter = &*player->woods;
    if (counter) {
        for (int i = 0; i < count; ++i) {
            CreateResourcePart(pos, resType);
            counter->count += 1.0f;
        }
    }
    if (resourceCountIndicator) {
        Platform::SceneObject& label = scene().Instantiate(*resourceCountIndicator, pos, NoRotation);
        if (auto* text = label.GetComponentInChildren<Platform::Text>(true)) text->SetText("+" + std::to_string(count));
    }
    refreshResourcesSignal->Dispatch(resType);
    Bootstrap::SaveGame();
}

void ResourceExtractSystem::SpawnPieces(int count, glm::vec3 pos, EResources resType)
{
    for (int i = 0; i < count; ++i) CreateResourcePart(pos, resType);
}

int ResourceExtractSystem::RandomDirection()
{
    return services().Get<Platform::Random>().Range(-1, 2);
}

void ResourceExtractSystem::CreateResourcePart(glm::vec3 pos, EResources resType)
{
    // The last branch is a temporary, so the whole expression yields one, and binding it to a
    // const reference keeps it alive to the end of the method. Gold gives an empty Ref and so no
    // piece.
    const Platform::Ref<Platform::SceneObject>& source =
        resType == EResources::wood ? woodPart : resType == EResources::stone ? stonePart : Platform::Ref<Platform::SceneObject>();
    if (!source) return;
    Platform::SceneObject& piece = scene().Instantiate(*source, pos + glm::vec3(0.0f, 1.0f, 0.0f), NoRotation);
    // Swept at each spawn, so Refs to landed pieces do not pile up.
    std::erase_if(pieces, [](const Platform::Ref<Platform::SceneObject>& p) { return !p; });
    pieces.emplace_back(piece);

    const int a = RandomDirection();
    const int b = RandomDirection();
    if (auto* body = piece.GetComponent<Platform::Rigidbody>()) {
        // Directions 1 and -1, for example, give an impulse of (70, 140, -70).
        body->AddForce(glm::vec3(static_cast<float>(a) * 70.0f, 140.0f, static_cast<float>(b) * 70.0f),
                       Platform::ForceMode::Impulse);
        body->AddTorque(glm::vec3(50.0f, 0.0f, 50.0f), Platform::ForceMode::Impulse);
        // On a body this small the kick would spin it hundreds of turns a second, which reads as
        // flicker; a tumble of about a turn a second is what the kick is meant to look like.
        const glm::vec3 spin = body->angularVelocity();
        // Scaling the vector brings the speed down to MaxPieceSpin and keeps the axis of the
        // tumble.
        if (glm::length(spin) > MaxPieceSpin) body->SetAngularVelocity(spin * (MaxPieceSpin / glm::length(spin)));
    }
    Platform::StartRoutine(*this, TimeToMove(Platform::Ref<Platform::SceneObject>(piece)));
}

// The Ref is taken by value so the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first wait.
Platform::Routine ResourceExtractSystem::TimeToMove(Platform::Ref<Platform::SceneObject> piece)
{
    co_await Platform::WaitForSeconds{PieceFlightTime};
    if (!piece) co_return;
    if (auto* body = piece->GetComponent<Platform::Rigidbody>()) {
        // Out of the simulation now rather than at the end of the frame.
        body->SetEnabled(false);
        scene().Destroy(*body);
    }
    // Without its body a collider would stay behind as static scenery that the tween drags about.
    for (Platform::Collider* collider : piece->GetComponentsInChildren<Platform::Collider>(true)) collider->SetEnabled(false);
    MoveTo(piece->transform(), PieceHomingTime);
}

void ResourceExtractSystem::MoveTo(Platform::Transform& obj, float time)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Ref<Platform::SceneObject> piece(obj.sceneObject());
    if (!game || !game->playerBackpack) {
        scene().Destroy(obj.sceneObject()); // nowhere to fly to
        return;
    }
    // Runs 0.2 s longer than the flight, so the shrink is still under way when the piece lands.
    tweens.Scale(obj, 0.0f, time + 0.2f);

    // The end follows the backpack while the player walks. Only the end moves: the time played is
    // kept, so the flight lands on schedule. (Restarting the move from its own update would push
    // its end back every frame and it would never complete.)
    Platform::Ref<Platform::Transform> backpack = game->playerBackpack;
    const Platform::Tween move = tweens.Move(obj, backpack->position(), time);
    move.OnUpdate([move, backpack] {
        if (backpack) move.ChangeEndValue(backpack->position());
    });
    // The callback runs after this method has returned. Capturing tweens by reference still works,
    // because it names the module and not a local object, so the module has to outlive the move.
    move.OnComplete([piece, backpack, &tweens] {
        if (!piece) return;
        tweens.KillTweensOf(*piece);
        // The last step aimed where the backpack was a frame ago; land where it is now.
        if (backpack) piece->transform().SetPosition(backpack->position());
        piece->scene()->services().Get<Platform::Audio>().PlayEffect(SoundCues::pieceLanding);
        piece->scene()->Destroy(*piece);
    });
    // Should anything kill the move before it completes, the piece still goes a frame later.
    scene().Destroy(obj.sceneObject(), time + Platform::Time::deltaTime());
}

// Leaves the used-up node standing for NodeRemoveDelay, then shrinks it and destroys it when the
// shrink completes. It can vanish during either stage, hence the two tests.
Platform::Routine ResourceExtractSystem::TimeToDestroyResource(Platform::Ref<Platform::SceneObject> node)
{
    co_await Platform::WaitForSeconds{NodeRemoveDelay};
    if (!node) co_return;
    auto& tweens = scene().Module<Platform::TweenManager>();
    tweens.Scale(node->transform(), 0.0f, NodeShrinkTime).OnComplete([node, &tweens] {
        if (!node) return;
        tweens.KillTweensOf(*node);
        node->scene()->Destroy(*node);
    });
}

// Keeps at most one pending hide per label, keyed by the label's handle, so the label goes
// CountLabelTime after the latest hit.
void ResourceExtractSystem::HideCountLabelLater(const Platform::Ref<Platform::SceneObject>& label)
{
    if (!label) return;
    // Swings come about as often as the label shows; an older hit's hide would blank the label the
    // frame after the newer hit showed it, so each hit takes over the hide of the one before.
    const Platform::Handle key = label->GetHandle();
    if (auto pending = countLabelHides.find(key); pending != countLabelHides.end())
        Platform::StopRoutine(*this, pending->second);
    countLabelHides[key] = Platform::StartRoutine(*this, TimeToDisableCountIndicator(label));
}

Platform::Routine ResourceExtractSystem::TimeToDisableCountIndicator(Platform::Ref<Platform::SceneObject> label)
{
    co_await Platform::WaitForSeconds{CountLabelTime};
    // Drops its own entry, so a later hit does not try to stop a routine that has already run out.
    if (label) countLabelHides.erase(label->GetHandle());
    SetActiveIfAlive(label, false);
}

// Tests each Ref, because destroyed pieces stay in the list until the next spawn sweeps them out.
int ResourceExtractSystem::PiecesAlive() const
{
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](const auto& p) { return static_cast<bool>(p); }));
}

// Compares the starting, saved and upgrade damage of axe and pick with the smallest part count
// found for the tool. It only logs warnings and changes no damage value.
void ResourceExtractSystem::CheckWeaponDamages() const
{
    // The fewest parts among the nodes each tool works on: the tightest bound for its damage.
    struct Bound {
        int parts = INT_MAX;
        std::string node;
    };
    std::map<EPlayerTypeAttack, Bound> bounds;
    for (ResourceComponent* res : scene().FindObjectsOfType<ResourceComponent>(true)) {
        auto* attackable = res->GetComponent<AttackableComponent>();
        if (!attackable || attackable->attackType == EPlayerTypeAttack::sword) continue;
        // Without a positive resourcesPartsCount the listed parts are counted instead: 0 with four
        // parts in the list gives 4.
        const int parts = res->resourcesPartsCount > 0 ? res->resourcesPartsCount : static_cast<int>(res->resourceParts.size());
        if (parts < 1) continue; // a node without parts ignores hits anyway
        Bound& bound = bounds[attackable->attackType];
        // Nodes of 5 and 3 parts leave a bound of 3 with the path of the second node; on a tie the
        // node found first stays.
        if (parts < bound.parts) bound = {parts, res->sceneObject().Path()};
    }

    std::set<std::string> warned;
    auto check = [&](EPlayerTypeAttack tool, const std::string& what, float damage) {
        auto it = bounds.find(tool);
        // A tool with no node to work on has no bound, so its damage goes unchecked.
        if (it == bounds.end()) return;
        const std::string toolName(Platform::EnumNames<EPlayerTypeAttack>::names[static_cast<std::size_t>(tool)]);
        const std::string warning =
            YieldFormula::RangeWarning(what, toolName, damage, it->second.parts, it->second.node);
        if (!warning.empty() && warned.insert(warning).second) Platform::Log::Warning(warning);
    };
    // Names the asset by its path, or by its type when the path is empty, followed by the field,
    // so a warning shows which value to look at.
    auto source = [](const Platform::Asset& asset, const std::string& field) {
        return (asset.path().empty() ? std::string(asset.GetTypeInfo().name) : asset.path()) + ": " + field;
    };
    if (starterData) {
        check(EPlayerTypeAttack::axe, source(*starterData, "startAxeDamage"), starterData->startAxeDamage);
        check(EPlayerTypeAttack::pick, source(*starterData, "startPickDamage"), starterData->startPickDamage);
    }
    if (player) {
        if (player->axe) check(EPlayerTypeAttack::axe, "the saved axe damage", player->axe->damage);
        if (player->pick) check(EPlayerTypeAttack::pick, "the saved pick damage", player->pick->damage);
    }
    if (game && game->playerComponent && game->playerComponent->upgradeConfig) {
        const UpgradeData& upgrades = *game->playerComponent->upgradeConfig;
        for (std::size_t i = 0; i < upgrades.axe.size(); ++i)
            check(EPlayerTypeAttack::axe, source(upgrades, "axe[" + std::to_string(i) + "].damage"), upgrades.axe[i].damage);
        for (std::size_t i = 0; i < upgrades.pick.size(); ++i)
            check(EPlayerTypeAttack::pick, source(upgrades, "pick[" + std::to_string(i) + "].damage"), upgrades.pick[i].damage);
    }
}

} // namespace Ostrel
