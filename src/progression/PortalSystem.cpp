#include "progression/PortalSystem.h"

#include "framework/Bootstrap.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/run/StateDump.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Joystick.h"
#include "progression/WorldPause.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel {

namespace {
constexpr const char* DumpKey = "objects";
constexpr const char* DumpPart = "portal";
} // namespace

void PortalSystem::OnInit()
{
    if (PlayerTriggerListenerComponent* listener = game->playerTriggerComponent.Get()) {
        subscription = listener->OnPlayerPortalEnterEvent.Add(
            [this](Platform::Transform& other) { PlayerEnterPortal(other); }, this);
        subscribed = true;
    }
    if (!portalTag.empty())
        if (Platform::SceneObject* found = scene().FindWithTag(portalTag)) portal = &found->transform();

    if (Platform::Engine* engine = scene().engine()) {
        if (auto* dump = engine->services().Find<Platform::StateDump>()) {
            Platform::Ref<PortalSystem> self(this);
            dump->SetPart(DumpKey, DumpPart, [self]() -> nlohmann::ordered_json {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                if (!self || !self->portal) return list;
                const glm::vec3 p = self->portal->position();
                list.push_back({{"kind", "portal"}, {"position", {p.x, p.y, p.z}}});
                return list;
            });
            dumpInstalled = true;
        }
    }
}

void PortalSystem::PlayerEnterPortal(Platform::Transform&)
{
    // A second volume of the portal (or a re-entry in the same step) must not finish twice.
    if (Bootstrap::GetCurrentGamestateID() == GameStateID::Finish) return;
    Platform::Engine* engine = scene().engine();
    if (engine)
        if (auto* analytics = engine->services().Find<Platform::Analytics>())
            analytics->DesignEvent("Player Enter Portal", 0.0f);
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
    if (!dumpInstalled) return;
    if (Platform::Engine* engine = scene().engine())
        if (auto* dump = engine->services().Find<Platform::StateDump>()) dump->RemovePart(DumpKey, DumpPart);
}

} // namespace Ostrel
