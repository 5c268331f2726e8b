/*
 * Steers enemies and places their pointers from two lists in the game data, enemiesAI and
 * enemyPointers, which run in step: slot i of one belongs to slot i of the other. A signal
 * announces an enemy, a routine appends it to both lists after a pause, and the decision tick
 * takes out entries that are no longer driven. Pointers are refreshed each frame, while
 * destinations and attack flags change on the slower tick. Code that adds to or removes from one
 * list has to do the same to the other.
 */
#include "night/EnemyAISystem.h"

#include "data/records/GameData.h"
#include "data/signals/SignalRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel {

namespace {

// Gone for the behaviour: killed (the component goes at once) or on its way back to a node.
bool Driven(const EnemyComponent* enemy)
{
    // The null test has to stay first, as callers pass whatever a ref yields. Health of exactly 0
    // counts as gone.
    return enemy && !enemy->IsDestroyRequested() && !enemy->converting && enemy->currentHealth > 0.0f;
}

} // namespace

void EnemyAISystem::OnInit()
{
    // Worked out once, so a wrong layer name stops start-up rather than showing later as an attack
    // that finds nothing.
    attackableMask = AttackableMask();
    if (playerCanvas) {
        // Climbs from playerCanvas itself through its parents to the first Canvas. If there is
        // none, canvasHeight keeps its default of 1080.
        for (Platform::Transform* t = playerCanvas.Get(); t; t = t->parent()) {
            if (auto* canvas = t->sceneObject().GetComponent<Platform::Canvas>()) {
                canvasHeight = canvas->referenceHeight;
                break;
            }
        }
    }
    createEnemySignal = SignalRegistry::Get<CreateEnemySignal>();
    playerDeathSignal = SignalRegistry::Get<PlayerDeathSignal>();
    createEnemySignal->Subscribe<&EnemyAISystem::AddBot>(*this, 0);
    playerDeathSignal->Subscribe<&EnemyAISystem::SetBuildingTarget>(*this, 0);
}

void EnemyAISystem::OnDestroy()
{
    // Both signals are null until OnInit has fetched them, so an OnInit cut short by a bad layer
    // name leaves nothing to undo here.
    if (createEnemySignal) createEnemySignal->Unsubscribe<&EnemyAISystem::AddBot>(*this);
    if (playerDeathSignal) playerDeathSignal->Unsubscribe<&EnemyAISystem::SetBuildingTarget>(*this);
}

// Sets one bit per named layer: indices 3 and 8 give 8 + 256 = 264. An empty list gives 0, and an
// index must be below 32 for the shift to be defined.
std::uint32_t EnemyAISystem::AttackableMask() const
{
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < enemyAttackableLayer.size(); ++i) {
        const int layer = scene().settings().LayerIndex(enemyAttackableLayer[i]);
        if (layer < 0) {
            throw Platform::DataError(Path() + ".enemyAttackableLayer[" + std::to_string(i) + "]: \"" +
                                      enemyAttackableLayer[i] + "\" is not a layer of the project");
        }
        mask |= 1u << layer;
    }
    return mask;
}

// The routine gets a ref, not the reference, because the enemy may be gone when the pause ends.
void EnemyAISystem::AddBot(EnemyComponent& bot) { Platform::StartRoutine(*this, TimeToMove(Platform::Ref<EnemyComponent>(bot))); }

Platform::Routine EnemyAISystem::TimeToMove(Platform::Ref<EnemyComponent> bot)
{
    // Dawn may fall within this pause. TransformIntoResources then clears the lists and marks the
    // enemy as converting, and the test below keeps it from being added afterwards.
    co_await Platform::WaitForSeconds{WakeDelay};
    // Killed or sent back to a node during the pause: nothing to drive.
    EnemyComponent* enemy = bot.Get();
    if (!Driven(enemy)) co_return;
    game->enemiesAI.emplace_back(enemy);
    Platform::Transform* arrow = nullptr;
    if (pointer) {
        Platform::SceneObject* parent = playerCanvas ? &playerCanvas->sceneObject() : nullptr;
        Platform::SceneObject& made = scene().Instantiate(*pointer, std::nullopt, std::nullopt, parent);
        arrow = &made.transform();
    }
    // Added even when null, since leaving the slot out would shift the arrows of all later
    // enemies.
    game->enemyPointers.emplace_back(arrow);
    // Placed at once so that the arrow does not stand at its template position until the next
    // frame's update.
    if (arrow)
        if (const auto mapping = PointerMapping()) PlacePointer(*arrow, enemy->transform().position(), *mapping);
    enemy->isMoving = true;
    if (Platform::Animator* animator = enemy->animator.Get()) animator->SetBool("IsMoving", true);
    // The first goal is the player at whatever distance. The next decision tick may replace it
    // with a building.
    if (Platform::NavMeshAgent* agent = enemy->navAgent.Get())
        if (Platform::Transform* target = game->player.Get()) agent->SetDestination(target->position());
}

void EnemyAISystem::OnUpdate()
{
    // With no enemies the timer stands still too.
    if (game->enemiesAI.empty()) return;
    UpdatePointers();
    timeToCheck -= Platform::Time::deltaTime();
    if (timeToCheck > 0.0f) return;
    // Restarts from the full interval and drops the overshoot, so a long frame still gives one
    // tick. With frames of 0.016 s, 12 frames leave 0.008 s and the 13th fires, which puts ticks
    // 0.208 s apart.
    timeToCheck = DecisionInterval;
    DecisionTick();
}

void EnemyAISystem::RemoveAt(std::size_t index)
{
    auto& enemies = game->enemiesAI;
    auto& pointers = game->enemyPointers;
    enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < pointers.size()) {
        // The arrow object must go before its ref is erased, or it would stay on the canvas with
        // nothing pointing to it.
        if (Platform::Transform* arrow = pointers[index].Get()) scene().Destroy(arrow->sceneObject());
        pointers.erase(pointers.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void EnemyAISystem::DecisionTick()
{
    auto& enemies = game->enemiesAI;
    for (std::size_t i = 0; i < enemies.size();) {
        EnemyComponent* enemy = enemies[i].Get();
        if (!Driven(enemy)) {
            RemoveAt(i); // the next entry moves into slot i and is checked in this same tick
            continue;
        }
        // An enemy without an agent is not steered but still looks for something to hit.
        if (Platform::NavMeshAgent* agent = enemy->navAgent.Get()) CheckPlayer(*enemy, *agent);
        CheckFrontObjects(*enemy);
        ++i;
    }
}

void EnemyAISystem::CheckPlayer(EnemyComponent&, Platform::NavMeshAgent& agent)
{
    const Platform::Transform* target = game->player.Get();
    // Without a player the agent keeps its present destination; buildings are not considered
    // either.
    if (!target) return;
    const glm::vec3 playerPosition = target->position();
    // The limit is exclusive: at 14.9 units the player is the goal, at exactly 15 the nearest
    // building.
    const glm::vec3 destination = glm::distance(agent.transform().position(), playerPosition) < ChaseDistance
                                      ? playerPosition
                                      : FindNearestBuild(agent);
    // Re-planning to the same point every tick would only cost time.
    if (!agent.hasPath() || glm::distance(agent.destination(), destination) > 0.25f) agent.SetDestination(destination);
}

std::optional<std::size_t> EnemyAISystem::NearestBuilding(std::vector<SceneRef<BuildingComponent>>& buildings,
                                                          glm::vec3 from)
{
    // Must come before the search: the returned index counts in the shortened list, and the loop
    // dereferences each ref untested. The caller's own list shrinks, so a building dropped here is
    // missing from later searches too unless it is added again.
    std::erase_if(buildings, [](const SceneRef<BuildingComponent>& ref) {
        const BuildingComponent* building = ref.Get();
        return !building || building->IsDestroyRequested() || !building->targetAI;
    });
    std::optional<std::size_t> best;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const float d = glm::distance(from, buildings[i]->transform().position());
        if (!best || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

glm::vec3 EnemyAISystem::FindNearestBuild(const Platform::NavMeshAgent& agent)
{
    const std::optional<std::size_t> nearest = NearestBuilding(game->buildings, agent.transform().position());
    // With no building left the goal is the player, and without a player the agent's own position,
    // which keeps it where it is.
    if (!nearest) return game->player ? game->player->position() : agent.transform().position();
    return game->buildings[*nearest]->transform().position();
}

void EnemyAISystem::CheckFrontObjects(EnemyComponent& enemy)
{
    const Platform::Transform* box = enemy.checkPoint.Get();
    if (!box) return;
    // The checkPoint transform describes the box by its position, rotation and local scale. The
    // result is read from found, so that must hold just this call's hits.
    scene().Module<Platform::PhysicsWorld>().OverlapBox(box->position(), box->localScale(), box->rotation(), found,
                                                        attackableMask);
    const bool seen = !found.empty();
    // The animator is touched only when the answer changes, not on each tick.
    if (seen == enemy.isAttack) return;
    enemy.isAttack = seen;
    if (Platform::Animator* animator = enemy.animator.Get()) animator->SetBool("IsAttack", seen);
}

// Answers the player's death by ending the walking flag and animation. It sets no destination;
// that stays with CheckPlayer.
void EnemyAISystem::SetBuildingTarget()
{
    for (const auto& ref : game->enemiesAI) {
        EnemyComponent* enemy = ref.Get();
        if (!Driven(enemy)) continue;
        enemy->isMoving = false;
        if (Platform::Animator* animator = enemy->animator.Get()) animator->SetBool("IsMoving", false);
    }
}

void EnemyAISystem::UpdatePointers()
{
    const auto& enemies = game->enemiesAI;
    const auto& pointers = game->enemyPointers;
    // One camera mapping for all the pointers of the frame.
    const auto mapping = PointerMapping();
    for (std::size_t i = 0; i < pointers.size() && i < enemies.size(); ++i) {
        Platform::Transform* arrow = pointers[i].Get();
        const EnemyComponent* enemy = enemies[i].Get();
        if (!arrow) continue;
        // Hides the arrow right away; the entry itself stays until the next decision tick removes
        // it.
        if (!Driven(enemy)) {
            arrow->sceneObject().SetActive(false);
            continue;
        }
        if (mapping) PlacePointer(*arrow, enemy->transform().position(), *mapping);
    }
}

std::optional<Platform::Camera::ScreenMapping> EnemyAISystem::PointerMapping() const
{
    const Platform::Camera* camera = Platform::Camera::Main(scene());
    if (!camera) return std::nullopt;
    Platform::Camera::ScreenMapping mapping = camera->Mapping();
    // PlacePointer divides by the height, so a screen without size must not reach it.
    if (mapping.size.x <= 0.0f || mapping.size.y <= 0.0f) return std::nullopt;
    return mapping;
}

// Scales the direction from the screen centre until it meets a border set in by pointerMargin. On
// a 2560 x 1440 screen with canvas height 1080 a unit is 0.75 and the canvas 1920 x 1080. A target
// at screen (3840, 720) gives direction (1920, 0); half is (890, 470), so the arrow lands at
// (1850, 540), turned by -90 degrees.
void EnemyAISystem::PlacePointer(Platform::Transform& arrow, glm::vec3 target, const Platform::Camera::ScreenMapping& mapping)
{
    const float width = mapping.size.x;
    const float height = mapping.size.y;
    // Aims one unit above the enemy's origin.
    const glm::vec3 screen = mapping.ToScreen(target + glm::vec3(0.0f, 1.0f, 0.0f));
    const bool seen = screen.z > 0.0f && screen.x >= 0.0f && screen.x <= width && screen.y >= 0.0f && screen.y <= height;
    arrow.sceneObject().SetActive(!seen);
    if (seen) return;

    // In canvas units, y up, origin at the bottom-left; a point behind the camera mirrors.
    const float unit = canvasHeight / height;
    const glm::vec2 size(width * unit, canvasHeight);
    const glm::vec2 centre = size * 0.5f;
    glm::vec2 direction(screen.x * unit - centre.x, (height - screen.y) * unit - centre.y);
    if (screen.z <= 0.0f) direction = -direction;
    // Only a point behind the camera gets here with almost no direction, as one in front would
    // count as seen. Straight down stands in, so the arrow sits at the middle of the bottom edge.
    if (glm::length(direction) < 1e-3f) direction = glm::vec2(0.0f, -1.0f);
    const glm::vec2 half = centre - glm::vec2(pointerMargin);
    // The smaller ratio belongs to the border met first. The floor of 1e-4 avoids dividing by zero
    // when the direction runs along one axis.
    const float scale = std::min(half.x / std::max(std::abs(direction.x), 1e-4f),
                                 half.y / std::max(std::abs(direction.y), 1e-4f));
    const glm::vec2 place = centre + direction * scale;
    arrow.SetLocalPosition(glm::vec3(place, 0.0f));
    const float angle = glm::degrees(std::atan2(direction.y, direction.x)) - 90.0f; // the art points up
    arrow.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
}

} // namespace Ostrel
