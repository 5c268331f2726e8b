/*
 * Each frame moves a day fraction from 0 towards 1 and derives the light, the countdown, the two
 * daily changes and the saves from it. Step does the counting; when the fraction enters the other
 * half it dispatches a signal, and ChangeDayState, itself a subscriber, sets the icon and
 * countdown. The `day` flag holds the half of the previous step, which is how a change is noticed.
 * Both camera flights share `game->focused` as a lock: BeginFocus takes it and EndFocus gives it
 * back.
 */
#include "night/DayAndNightSystem.h"

#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/Clock.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/run/StateDumpSection.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Joystick.h"
#include "world/EnemyComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ostrel {

namespace {

const Platform::Color White{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::Color WarningRed{1.0f, 0.25f, 0.2f, 1.0f};

} // namespace

// Reads the first configured level only. The negated comparison also turns away NaN, so Step can
// divide by the result.
float DayAndNightSystem::HalfLength(bool dayHalf) const
{
    const auto& levels = config->dayAndNightSettings.dayAndNightLevels;
    if (levels.empty()) throw Platform::DataError(Path() + ": the game config's dayAndNightLevels is empty");
    const float seconds = dayHalf ? levels.front().dayTime : levels.front().nightTime;
    if (!(seconds > 0.0f)) {
        throw Platform::DataError(Path() + ": the game config's dayAndNightLevels[0]." +
                                  (dayHalf ? "dayTime" : "nightTime") + " must be above 0");
    }
    return seconds;
}

void DayAndNightSystem::OnInit()
{
    if (!cameraTarget || !timeOfDayImage || !timerText) {
        throw Platform::DataError(Path() + ": " +
                                  (!cameraTarget ? "cameraTarget" : !timeOfDayImage ? "timeOfDayImage" : "timerText") +
                                  " is not set");
    }
    // The results are dropped on purpose: a bad length in either half throws here at start instead
    // of in the middle of play at the first nightfall.
    HalfLength(true);
    HalfLength(false);
    dayTimeAnimator = timeOfDayImage->GetComponent<Platform::Animator>();
    if (dayTimeAnimator) dayTimeAnimator->SetEnabled(false);
    timeProgress = player->timesOfDay;
    day = timeProgress < 0.5f;
    InstallStateDump();

    onChangeDaySignal = SignalRegistry::Get<TimeOfDaySignal>();
    onChangeDaySignal->Subscribe<&DayAndNightSystem::ChangeDayState>(*this, 0);
    // The clock stands still through the tutorial, and so does the light: the scene's own sun
    // stays up instead of the dawn sun of a new game lying flat on the horizon.
    if (!player->tutor) ApplyWorldLook(timeProgress);
    // Announcing the half at start runs ChangeDayState, subscribed just above, so the icon and
    // countdown match the loaded progress. A start in the day half therefore also raises the day
    // counter and saves.
    onChangeDaySignal->Dispatch(day);
}

void DayAndNightSystem::OnDestroy()
{
    if (onChangeDaySignal) onChangeDaySignal->Unsubscribe<&DayAndNightSystem::ChangeDayState>(*this);
}

void DayAndNightSystem::InstallStateDump()
{
    Platform::Ref<DayAndNightSystem> self(this);
    // The callback holds a Ref rather than `this`, so a dump taken after the system is gone yields
    // null.
    clockDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "clock", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        return {{"timesOfDay", self->timeProgress},
                {"day", self->player->day},
                {"timeSpeed", self->player->timeSpeed},
                {"isDay", self->day}};
    });
}

void DayAndNightSystem::OnUpdate() { Step(Platform::Time::deltaTime()); }

// Does nothing while time is frozen or the tutorial runs, so the countdown, light and saves all
// stand still together.
void DayAndNightSystem::Step(float deltaTime)
{
    if (freezeTime || player->tutor) return;
    const float speed = player->timeSpeed;

    timerTime -= deltaTime * speed;
    ShowTimer();

    // The divisor is twice the current half's length, so each half fills 0.5 of the range whatever
    // its own duration. With a 60-second half at speed 1, a frame of 0.6 seconds adds 0.6 / 120 =
    // 0.005.
    timeProgress += speed * deltaTime / (2.0f * HalfLength(day));
    if (timeProgress > 1.0f) {
        timeProgress = 0.0f;
        // The save mark has climbed along with the progress, so it must come down with it; left
        // near 1, it would hold back the periodic saves for nearly the whole next day.
        saveTime = SaveStep;
    }
    const float t = timeProgress;
    ApplyWorldLook(t);

    // `timerRed` makes this happen once per day; ChangeDayState clears it at nightfall. At exactly
    // 0.5 the warning is set and then cleared within the same step.
    if (t >= WarningStart && t <= 0.5f && !timerRed) {
        timerText->color = WarningRed;
        if (dayTimeAnimator) dayTimeAnimator->SetEnabled(true);
        timerRed = true;
    }

    // The first night's show belongs to whichever nightfall first finds the camera free while the
    // clock still runs at the first day's speed: keyed on the day number, a restart during day 1
    // (which counts as a dawn) would skip it and leave the fast clock on for good.
    if (t >= FocusStart && player->timeSpeed > 1.0f && !game->focused) FocusOnEnemies();

    if (t >= 0.5f && day) {
        // Written before the change's own save, so a stop right after it resumes in this half.
        player->timesOfDay = t;
        // A first-night flight still under way holds the lock, so the ordinary nightfall flight is
        // not started on top of it.
        if (!game->focused) Platform::StartRoutine(*this, TimeToFocus());
        onChangeDaySignal->Dispatch(false);
    } else if (t <= 0.5f && !day) {
        player->timesOfDay = t;
        onChangeDaySignal->Dispatch(true);
    }
    // Must come after the tests above, which compare the new progress with the half of the
    // previous step.
    day = t < 0.5f;

    if (t > saveTime) {
        saveTime += SaveStep;
        player->timesOfDay = t;
        Bootstrap::SaveGame();
    }
}

// Rounds up, so 0.2 seconds left still shows 1, and a time below zero shows 0. The text is set
// only when the whole number changes; the initial -1 can never match, so the first call always
// writes.
void DayAndNightSystem::ShowTimer()
{
    const int seconds = std::max(0, static_cast<int>(std::ceil(timerTime)));
    if (seconds == shownSeconds) return;
    shownSeconds = seconds;
    timerText->SetText(std::to_string(seconds));
}

// Works from `t` and the config alone, with no memory of earlier frames, so OnInit can use it to
// restore the look of any saved moment.
void DayAndNightSystem::ApplyWorldLook(float t)
{
    const GameConfig::DayAndNight& look = config->dayAndNightSettings;
    Platform::RenderSettings& settings = Platform::RenderSettings::Of(scene());
    const float sky = look.skyboxCurve.Evaluate(t);
    settings.skyboxFrom = look.nightSkybox;
    settings.skyboxTo = look.daySkybox;
    settings.skyboxBlend = std::clamp(sky, 0.0f, 1.0f);
    settings.ambientSkyColor = look.ambientLightGradient.Evaluate(t);
    settings.fogColor = look.fogColorGradient.Evaluate(t);
    Platform::Light* sun = game->sunLight.Get();
    Platform::Light* moon = game->moonLight.Get();
    settings.sun = sky > 0.1f ? sun : moon;
    // Stars come out as the day sky fades; by day none is born, so the effect costs nothing.
    if (Platform::ParticleSystem* stars = game->starsParticleSystem.Get()) {
        const float shine = std::clamp(1.0f - sky, 0.0f, 1.0f);
        stars->startColor.a = shine;
        if (shine > 0.0f) {
            stars->Play();
        } else {
            stars->Stop();
        }
    }
    settings.RefreshEnvironment();
    if (sun) {
        // One day is one full turn, with the moon half a turn behind: the sun's pitch is 90
        // degrees at 0.25, and the moon's is 450, the same direction, at 0.75.
        sun->transform().SetLocalEulerAngles(glm::vec3(t * 360.0f, 180.0f, 0.0f));
        sun->intensity = look.sunMaxIntensity * look.sunCurve.Evaluate(t);
    }
    if (moon) {
        moon->transform().SetLocalEulerAngles(glm::vec3(t * 360.0f + 180.0f, 180.0f, 0.0f));
        moon->intensity = look.moonMaxIntensity * look.moonCurve.Evaluate(t);
    }
}

// The countdown is worked out afresh from the progress, so it is right after a load in mid-half
// too. With a 60-second day half, progress 0.25 leaves 60 * (1 - 0.5) = 30 seconds; with a
// 40-second night half, progress 0.75 leaves 40 * (1 - 0.5) = 20.
void DayAndNightSystem::ChangeDayState(bool dayState)
{
    if (dayState) {
        player->day += 1;
        Bootstrap::SaveGame();
        timeOfDayImage->sprite = sunSprite;
        timerTime = HalfLength(true) * (1.0f - 2.0f * timeProgress);
    } else {
        timerText->color = White;
        if (dayTimeAnimator) dayTimeAnimator->SetEnabled(false);
        timerRed = false;
        timeOfDayImage->transform().SetLocalScale(glm::vec3(1.0f));
        timeOfDayImage->sprite = moonSprite;
        timerTime = HalfLength(false) * (1.0f - 2.0f * (timeProgress - 0.5f));
    }
    ShowTimer();
}

// Detaches the camera target so the character's movement no longer carries it during the flight.
// `from` receives its world position, the point both flights return to. Each call needs a matching
// EndFocus, or the joystick stays hidden and the lock stays taken.
void DayAndNightSystem::BeginFocus(glm::vec3& from)
{
    game->focused = true;
    cameraTarget->SetParent(nullptr, true);
    from = cameraTarget->position();
    if (Platform::Joystick* joystick = game->joystick.Get()) {
        joystick->DeactivateJoystick();
        joystick->sceneObject().SetActive(false);
    }
}

void DayAndNightSystem::FocusOnEnemies()
{
    if (player->timeSpeed <= 1.0f) return;
    // The speed is lowered and saved before the flight begins, so this show runs once per saved
    // game, even if play stops halfway through it.
    player->timeSpeed = 1.0f;
    Bootstrap::SaveGame();
    glm::vec3 from(0.0f);
    BeginFocus(from);
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Transform& target = *cameraTarget;
    Platform::Ref<DayAndNightSystem> self(this);
    // The whole flight takes 1.5 + 3 + 2 = 6.5 seconds, and only its completion hands control
    // back.
    tweens.CreateSequence()
        .Append(tweens.Move(target, firstNightFocusPoint, 1.5f))
        .AppendInterval(3.0f)
        .Append(tweens.Move(target, from, 2.0f))
        .SetTarget(target)
        .OnComplete([self] {
            if (self) self->EndFocus();
        });
}

// Takes the first in list order, not the nearest. Enemies that are dying or turning back into a
// node are passed over, so the camera is not sent to something about to vanish.
EnemyComponent* DayAndNightSystem::FirstLiveEnemy() const
{
    for (const auto& ref : game->enemiesAI) {
        EnemyComponent* enemy = ref.Get();
        if (enemy && !enemy->IsDestroyRequested() && !enemy->converting && enemy->currentHealth > 0.0f) return enemy;
    }
    return nullptr;
}

Platform::Routine DayAndNightSystem::TimeToFocus()
{
    co_await Platform::WaitForSeconds{FocusDelay};
    // Another show may have taken the camera meanwhile, or the night brought no enemy: then the
    // camera stays with the character and the joystick stays in the player's hand.
    EnemyComponent* enemy = FirstLiveEnemy();
    if (game->focused || !enemy || !cameraTarget) co_return;
    glm::vec3 from(0.0f);
    BeginFocus(from);
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Transform& target = *cameraTarget;
    Platform::Ref<DayAndNightSystem> self(this);
    // The enemy's position is read once, so the camera flies to where it stood at that moment and
    // does not follow it. The flight takes 1 + 0.5 + 1 = 2.5 seconds.
    tweens.CreateSequence()
        .Append(tweens.Move(target, enemy->transform().position(), 1.0f))
        .AppendInterval(0.5f)
        .Append(tweens.Move(target, from, 1.0f))
        .SetTarget(target)
        .OnComplete([self] {
            if (self) self->EndFocus();
        });
}

// Undoes BeginFocus. The target goes back under the player at a fixed offset, not at the point the
// tween reached, as the player may have moved. Without a player it stays detached, but the
// joystick and the lock are still released.
void DayAndNightSystem::EndFocus()
{
    if (Platform::Transform* playerTransform = game->player.Get()) {
        cameraTarget->SetParent(playerTransform, false);
        cameraTarget->SetLocalPosition(CameraTargetOffset);
    }
    if (Platform::Joystick* joystick = game->joystick.Get()) joystick->sceneObject().SetActive(true);
    game->focused = false;
    scene().Module<Platform::TweenManager>().KillTweensOf(*cameraTarget);
}

} // namespace Ostrel
