/*
 * Wraps tweens, spawned particles, random rotations and analytics events into stateless one-call
 * helpers. The helpers that need a service or module look it up through the component or scene
 * passed in, so the class itself needs no setup. Those that take a pointer to a transform or
 * effect do nothing when it is null.
 */
#include "buildings/BuildingEffects.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenManager.h"

namespace Ostrel {

glm::quat BuildingEffects::RandomRotation(const Platform::Component& owner)
{
    Platform::Random& random = owner.services().Get<Platform::Random>();
    // Drawn in three statements so the order is fixed; as function arguments the draws could be
    // evaluated in another order, and the same seed could give another rotation.
    const int x = random.Range(-180, 180);
    const int y = random.Range(-180, 180);
    const int z = random.Range(-180, 180);
    return Platform::EulerToQuat(glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

void BuildingEffects::DesignEvent(const Platform::Component& owner, const std::string& text)
{
    owner.services().Get<Platform::Analytics>().DesignEvent(text, 0.0f);
}

void BuildingEffects::ActivateZoneEffect(Platform::Scene& scene, Platform::Transform* zone, bool state)
{
    if (!zone) return;
    auto& tweens = scene.Module<Platform::TweenManager>();
    // A quick step in and out would otherwise leave the growing and the shrinking tween fighting
    // over the same scale.
    tweens.KillTweensOf(*zone);
    tweens.Scale(*zone, state ? 1.3f : 1.0f, 0.2f);
}

void BuildingEffects::ActivateRefreshEffect(Platform::Scene& scene, Platform::Transform* res)
{
    if (!res) return;
    auto& tweens = scene.Module<Platform::TweenManager>();
    // The callback runs after this function has returned, so it holds a Ref and checks it in case
    // the label is gone by then.
    Platform::Ref<Platform::Transform> target(res);
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(*res, 1.2f, 0.05f)).Append(tweens.Scale(*res, 1.0f, 0.05f));
    sequence.OnComplete([target, &tweens] {
        if (target) tweens.KillTweensOf(*target);
    });
}

void BuildingEffects::Spawn(Platform::Scene& scene, const Platform::SceneObject* effect, const glm::vec3& position)
{
    if (!effect) return;
    Platform::SceneObject& made = scene.Instantiate(*effect, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    made.SetActive(true);
    for (auto* particles : made.GetComponentsInChildren<Platform::ParticleSystem>(true)) particles->Play();
    scene.Destroy(made, 2.0f);
}

void BuildingEffects::SetWorldHeight(Platform::Transform& transform, float height)
{
    glm::vec3 position = transform.position();
    position.y = height;
    transform.SetPosition(position);
}

void BuildingEffects::SetActive(Platform::Transform* transform, bool active)
{
    if (transform) transform->sceneObject().SetActive(active);
}

} // namespace Ostrel
