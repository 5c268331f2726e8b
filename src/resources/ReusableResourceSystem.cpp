/*
 * Keeps a node standing on each usable spot by refilling empty ones on a countdown. OnInit sets up
 * the countdown and the slots and plants the seedlings; OnUpdate runs the countdown and, when it
 * ends, has Respawn go over the wood and the stone spots. Slot i belongs to spot i, so OnInit has
 * to size the slot lists first.
 */
#include "resources/ReusableResourceSystem.h"

#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/tween/TweenManager.h"

#include <glm/gtc/quaternion.hpp>

namespace Ostrel {

namespace {

const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

void PlantSeeds(Platform::Scene& scene, const std::vector<Platform::Ref<Platform::Transform>>& spots,
                const Platform::Ref<Platform::SceneObject>& seed)
{
    if (!seed) return;
    for (const auto& spot : spots)
        if (spot) scene.Instantiate(*seed, spot->position(), NoRotation);
}

} // namespace

void ReusableResourceSystem::OnInit()
{
    origTime = timeToRespawn;
    timeToRespawn = 0.0f;
    currentWoods.assign(woodSpawnPoints.size(), nullptr);
    currentStones.assign(stoneSpawnPoints.size(), nullptr);
    PlantSeeds(scene(), woodSpawnPoints, woodSeed);
    PlantSeeds(scene(), stoneSpawnPoints, stoneSeed);
}

void ReusableResourceSystem::OnUpdate()
{
    timeToRespawn -= Platform::Time::deltaTime();
    if (timeToRespawn > 0.0f) return;
    // Restarts from the full period and drops the overshoot: with a period of 20, a countdown that
    // ends at -0.03 still waits 20 seconds.
    timeToRespawn = origTime;
    Respawn(woodSpawnPoints, currentWoods, wood);
    Respawn(stoneSpawnPoints, currentStones, stone);
}

void ReusableResourceSystem::Respawn(const std::vector<Platform::Ref<Platform::Transform>>& spots,
                                     std::vector<Platform::Ref<Platform::SceneObject>>& current,
                                     const Platform::Ref<Platform::SceneObject>& node)
{
    if (!node) return;
    // Both bounds count: a spot added to the list after OnInit has no slot and is passed over.
    for (std::size_t i = 0; i < spots.size() && i < current.size(); ++i) {
        // A destroyed node reads as null; so does a slot never filled.
        if (current[i] || !spots[i]) continue;
        Platform::SceneObject& grown = scene().Instantiate(*node, spots[i]->position(), NoRotation);
        // Marks the spot as taken; otherwise each period would put another node on top of this
        // one.
        current[i] = grown;
        ActivateGainEffect(grown.transform());
    }
}

void ReusableResourceSystem::ActivateGainEffect(Platform::Transform& res)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Ref<Platform::Transform> target(res);
    auto sequence = tweens.CreateSequence();
    // The zero-length step flattens the node first, so it springs up to 1.3 and settles at 1
    // within half a second.
    sequence.Append(tweens.ScaleY(res, 0.0f, 0.0f))
        .Append(tweens.ScaleY(res, 1.3f, 0.3f))
        .Append(tweens.ScaleY(res, 1.0f, 0.2f))
        .SetTarget(res);
    sequence.OnComplete([target, &tweens] {
        if (target) tweens.KillTweensOf(*target);
    });
}

} // namespace Ostrel
