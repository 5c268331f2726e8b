/*
 * Shows one bobbing arrow per tutorial step, picked by the player record's tutorState. OnInit
 * records where the arrows rest and how low they dip, which must happen before a bob moves one,
 * then starts the saved step's arrow. After that the tutor signal calls NextStep, which hides the
 * old arrow, stores the new step and starts the next bob. A finished bob calls MoveArrow again, so
 * the motion loops until its tweens are killed. Once player->tutor is false, steps are ignored.
 */
#include "progression/TutorSystem.h"

#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"

namespace Ostrel {

namespace {

} // namespace

void TutorSystem::OnInit()
{
    tutorChangeStateSignal = SignalRegistry::Get<TutorChangeStateSignal>();
    tutorChangeStateSignal->Subscribe<&TutorSystem::NextStep>(*this, 0);

    startPos.clear();
    endPos.clear();
    for (std::size_t i = 0; i < tutorArrows.size(); ++i) {
        if (!tutorArrows[i]) throw Platform::DataError(Path() + ".tutorArrows[" + std::to_string(i) + "] is not set");
        const glm::vec3 at = tutorArrows[i]->position();
        startPos.push_back(at);
        // An arrow resting at y = 5 dips to y = 4.
        endPos.push_back(at - glm::vec3(0.0f, BobDrop, 0.0f));
    }

    Platform::Ref<TutorSystem> self(this);
    arrowDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "objects/tutorArrow", [self]() -> nlohmann::ordered_json {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        const Platform::Transform* arrow = self ? self->ShownArrow() : nullptr;
        // startPos has one entry per arrow, so a step that ShownArrow accepted is a valid index
        // here.
        if (!arrow) return list;
        // Where the arrow stands at rest, not wherever its bob is this frame.
        const glm::vec3 p = self->startPos[static_cast<std::size_t>(self->player->tutorState)];
        list.push_back({{"kind", "tutorArrow"}, {"step", self->player->tutorState}, {"position", {p.x, p.y, p.z}}});
        return list;
    });

    if (!player->tutor) return;
    ReportStepStarted();
    if (Platform::Transform* arrow = ShownArrow()) {
        arrow->sceneObject().SetActive(true);
        MoveArrow(*arrow);
    }
}

Platform::Transform* TutorSystem::ShownArrow() const
{
    if (!player || !player->tutor) return nullptr;
    const int step = player->tutorState;
    // The step comes from the player record, so one outside the list shows nothing: with 4 arrows,
    // 0 to 3 are valid.
    if (step < 0 || static_cast<std::size_t>(step) >= tutorArrows.size()) return nullptr;
    return tutorArrows[static_cast<std::size_t>(step)].Get();
}

void TutorSystem::ReportStepStarted() const
{
    services().Get<Platform::Analytics>().ProgressEvent(Platform::ProgressKind::TutorialStepStarted, player->tutorState);
}

void TutorSystem::MoveArrow(Platform::Transform& arrow)
{
    const auto step = static_cast<std::size_t>(player->tutorState);
    // A negative step becomes a huge index in the cast above, so this one test rejects it too.
    if (step >= startPos.size()) return;
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Ref<Platform::Transform> target(arrow);
    auto sequence = tweens.CreateSequence();
    // Append starts a new leg and Join runs beside it: 0.5 s sinking and stretching, then 0.5 s
    // rising and shrinking back, one second per bob.
    sequence.Append(tweens.Move(arrow, endPos[step], BobHalf))
        .Join(tweens.ScaleZ(arrow, BobStretch, BobHalf))
        .Append(tweens.Move(arrow, startPos[step], BobHalf))
        .Join(tweens.ScaleZ(arrow, 1.0f, BobHalf))
        .SetTarget(arrow);
    Platform::Ref<TutorSystem> self(this);
    // The system or the arrow may be gone when the bob ends, so the callback holds Refs and checks
    // both.
    sequence.OnComplete([self, target]() {
        if (!self || !target) return;
        if (Platform::Transform* current = self->ShownArrow())
            self->scene().Module<Platform::TweenManager>().KillTweensOf(*current);
        self->MoveArrow(*target);
    });
}

void TutorSystem::KillAndHide(Platform::Transform* arrow)
{
    if (!arrow) return;
    // A hidden arrow's bob would otherwise go on for the rest of the game.
    scene().Module<Platform::TweenManager>().KillTweensOf(*arrow);
    arrow->sceneObject().SetActive(false);
}

void TutorSystem::NextStep(int state)
{
    if (!player->tutor) return;
    // Steps only move forward: a late report of step 2 while step 3 is current changes and saves
    // nothing.
    if (player->tutorState >= state) return;
    const int arrows = static_cast<int>(tutorArrows.size());
    if (state < arrows) {
        // Must come before tutorState changes, because ShownArrow finds the old arrow through it.
        KillAndHide(ShownArrow());
        player->tutorState = state;
        if (Platform::Transform* arrow = ShownArrow()) {
            arrow->sceneObject().SetActive(true);
            MoveArrow(*arrow);
        }
    } else {
        // Likewise before tutor is cleared, after which ShownArrow returns null.
        KillAndHide(ShownArrow());
        player->tutor = false;
    }
    if (state == arrows) services().Get<Platform::Analytics>().ProgressEvent(Platform::ProgressKind::TutorialStepCompleted, state);
    Bootstrap::SaveGame();
}

void TutorSystem::OnDestroy()
{
    if (tutorChangeStateSignal) tutorChangeStateSignal->Unsubscribe<&TutorSystem::NextStep>(*this);
}

} // namespace Ostrel
