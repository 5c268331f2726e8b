#include "player/PlayerVisibleSystem.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

#include <bit>

namespace Ostrel {

void PlayerVisibleSystem::OnInit()
{
    Platform::SceneObject* centre = targetTag.empty() ? nullptr : scene().FindWithTag(targetTag);
    if (!centre) throw Platform::DataError(Path() + ".targetTag: no active object carries the tag \"" + targetTag + "\"");
    target = &centre->transform();
    if (!mesh) throw Platform::DataError(Path() + ".mesh is not set: it must name the character's model");
    if (!playerCam) throw Platform::DataError(Path() + ".playerCam is not set");
    if (!mainCam) throw Platform::DataError(Path() + ".mainCam is not set");
    if (std::popcount(playerLayer) != 1) throw Platform::DataError(Path() + ".playerLayer must hold exactly one layer");
    // The overlay must project as the main camera does after the camera installer adapted it to
    // the screen, or the see-through character would be drawn off its true place.
    playerCam->projectionSource = mainCam.Get();
    // The overlay camera picks the character by layer, so every part of the model carries it.
    mesh->SetLayerRecursively(std::countr_zero(playerLayer));

    Platform::Ref<PlayerVisibleSystem> self(this);
    lookDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "player/seeThrough", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        return {{"seeThrough", self->active}};
    });
}

void PlayerVisibleSystem::OnUpdate() { ReleaseRay(); }

void PlayerVisibleSystem::ReleaseRay()
{
    const Platform::Camera* eye = Platform::Camera::Main(scene());
    if (!eye || !target) return;
    const glm::vec3 from = eye->transform().position();
    const glm::vec3 direction = target->position() - from;
    // Trigger volumes (build zones, the portal, zone pads) are not scenery: they never hide anyone.
    const auto hit = scene().Module<Platform::PhysicsWorld>().Raycast(
        from, direction, Platform::PhysicsWorld::Infinity, raycastTargetsIgnore, Platform::QueryTriggerInteraction::Ignore);
    if (!hit || !hit->collider) return;
    const Platform::SceneObject& blocker = hit->collider->sceneObject();
    const float dt = Platform::Time::deltaTime();
    if (blocker.CompareTag("Player")) {
        tmpTimeToEnable = 0.0f;
        if (active) {
            tmpTimeToDisable += dt;
            if (tmpTimeToDisable >= timeToEnableDisable) {
                Disable();
                tmpTimeToDisable = 0.0f;
            }
        }
    } else if (blocker.CompareTag("Resource")) {
        // A tree or a rock: the character is only partly hidden; neither count moves.
    } else {
        tmpTimeToDisable = 0.0f;
        if (!active) {
            tmpTimeToEnable += dt;
            if (tmpTimeToEnable >= timeToEnableDisable) {
                Enable();
                tmpTimeToEnable = 0.0f;
            }
        }
    }
}

void PlayerVisibleSystem::Enable()
{
    active = true;
    playerCam->cullingMask = playerLayer;
    mainCam->cullingMask = allLayersNoPlayer;
    look.Apply(*mesh, hiddenMat);
}

void PlayerVisibleSystem::Disable()
{
    active = false;
    look.Restore();
    playerCam->cullingMask = nothingLayers;
    mainCam->cullingMask = allLayers;
}

void PlayerVisibleSystem::OnDestroy() { look.Restore(); }

} // namespace Ostrel
