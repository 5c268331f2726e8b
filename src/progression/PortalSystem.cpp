#include "progression/PortalSystem.h"

#include "framework/Bootstrap.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Joystick.h"
#include "progression/WorldPause.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel {

void PortalSystem::OnInit()
{
    if (PlayerTriggerListenerComponent* listener = game->playerTriggerComponent.Get()) {
        subscription = listener->OnPlayerPortalEnterEvent.Add(
            [this](Platform::Transform& other) { PlayerEnterPortal(other); }, this);
        subscribed = true;
    }
    if (!portalTag.empty())
        if (Platform::SceneObject* found = scene().FindWithTag(portalTag)) portal = &found->transform();

    Platform::Ref<PortalSystem> self(this);
    portalDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "objects/portal", [self]() -> nlohmann::ordered_json {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        if (!self || !self->portal) return list;
        const glm::vec3 p = self->portal->position();
        list.push_back({{"kind", "portal"}, {"position", {p.x, p.y, p.z}}});
        return list;
    });
}

void PortalSystem::PlayerEnterPortal(Platform::Transform&)
{
    // A second volume of the portal (or a re-entry in the same step) must not finish twice.
    if (Bootstrap::GetCurrentGamestateID() == GameStateID::Finish) return;
    services().Get<Platform::Analytics>().DesignEvent("Player Enter Portal", 0.0f);
    if (playerAnimator) playerAnimator->SetBool("IsMoving", false);
    if (game->joystick) game->joystick->DeactivateJoystick();
    if (game->finishFx) game->finishFx->Play();
    // Nothing of the level may go on under the finish screen: enemies would still break
    // buildings and hurt the character while the player reads it.
    scene().Module<WorldPause>().Pause();
    Bootstrap::ChangeGameState(GameStateID::Finish);
}

void PortalSystem::OnDestroy()
{
    if (subscribed)
        if (PlayerTriggerListenerComponent* listener = game ? game->playerTriggerComponent.Get() : nullptr)
            listener->OnPlayerPortalEnterEvent.Remove(subscription);
}

} // namespace Ostrel
