#pragma once

#include "data/signals/TimeOfDaySignal.h"
#include "framework/GameSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "platform/run/StateDumpSection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Ostrel {

class EnemyComponent;

// The game's clock. One number, the progress of the current day (below 0.5 day, above it night),
// drives the sky, light, fog, sun, moon and stars, the countdown on screen, nightfall and dawn for
// the rest of the game, the day counter and the saved progress. The first night, and every later
// nightfall, briefly flies the camera to where the enemies come from.
class DayAndNightSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(DayAndNightSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("cameraTarget", cameraTarget);
        v("timeOfDayImage", timeOfDayImage);
        v("sunSprite", sunSprite);
        v("moonSprite", moonSprite);
        v("timerText", timerText);
        v("freezeTime", freezeTime);
        v("firstNightFocusPoint", firstNightFocusPoint);
    }

    static constexpr float WarningStart = 0.45f;
    static constexpr float FocusStart = 0.48f;
    static constexpr float SaveStep = 0.01f;
    static constexpr float FocusDelay = 1.5f;
    static inline const glm::vec3 CameraTargetOffset{0.0f, 2.5f, 0.0f};

    Platform::Ref<Platform::Transform> cameraTarget;
    Platform::Ref<Platform::Image> timeOfDayImage;
    Platform::Ref<Platform::Sprite> sunSprite;
    Platform::Ref<Platform::Sprite> moonSprite;
    Platform::Ref<Platform::Text> timerText;
    bool freezeTime = false;
    glm::vec3 firstNightFocusPoint{-10.0f, -2.0f, 35.0f}; // where the first night's enemies wake

    void OnInit() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void ChangeDayState(bool dayState);
    void FocusOnEnemies();

    // One frame of the clock with an explicit frame time (OnUpdate passes the engine's).
    void Step(float deltaTime);

    float TimeProgress() const { return timeProgress; }
    float TimerTime() const { return timerTime; }
    bool IsDay() const { return day; }
    bool TimerRed() const { return timerRed; }

    // Seconds of one half of the day at clock speed 1: day half when `dayHalf`, else night half.
    float HalfLength(bool dayHalf) const;

private:
    Platform::Routine TimeToFocus();
    void ApplyWorldLook(float t);
    void BeginFocus(glm::vec3& from);
    void EndFocus();
    void ShowTimer();
    EnemyComponent* FirstLiveEnemy() const;
    void InstallStateDump();

    float timeProgress = 0.0f;
    float saveTime = SaveStep;
    float timerTime = 0.0f;
    bool day = true;
    bool timerRed = false;
    int shownSeconds = -1;
    Platform::Ref<Platform::Animator> dayTimeAnimator;
    std::shared_ptr<TimeOfDaySignal> onChangeDaySignal;
    Platform::StateDumpSection clockDump;
};

} // namespace Ostrel
