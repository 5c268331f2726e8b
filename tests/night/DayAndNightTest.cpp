#include "data/records/GameData.h"
#include "framework/Bootstrap.h"
#include "night/DayAndNightSystem.h"
#include "night/NightGame.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

// The clock on the real level, from records a long game would leave.
namespace Ostrel::Testing {
namespace {

struct RestartCase {
    const char* name;
    float timesOfDay;
    int day;
    int dayAfter;
    bool isDay;
    const char* timer; // seconds left of the half
};

const RestartCase RestartCases[] = {
    // A start in the day half counts as a dawn; the level's day is 100 s and its night 90 s.
    {"InTheDayHalfOfDayThreeMakesDayFour", 0.3f, 3, 4, true, "40"},
    {"AtNightKeepsTheDay", 0.7f, 3, 3, false, "54"},
    {"NewGameIsDayOne", 0.0f, 0, 1, true, "100"},
};

class ClockRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(ClockRestart, CountsTheDaySetsTheTimerAndTheIcon)
{
    const RestartCase& c = GetParam();
    NightGame game;
    game.PrepareRecord([&](PlayerData& player) {
        FinishedTutorial(player, c.timesOfDay, c.day);
        player.timeSpeed = 1.0f;
    });
    game.Start();
    game.Frames(2); // the start-up, then one step of the clock
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    EXPECT_EQ(Bootstrap::PlayerDataRecord().day, c.dayAfter);
    EXPECT_EQ(clock.IsDay(), c.isDay);
    EXPECT_EQ(clock.timerText->text, c.timer);
    EXPECT_EQ(clock.timeOfDayImage->sprite.Get(), (c.isDay ? clock.sunSprite : clock.moonSprite).Get());
    EXPECT_EQ(game.Dump()["clock"]["day"], c.dayAfter);
    game.Stop();
    EXPECT_EQ(game.StoredRecord().day, c.dayAfter) << "the dawn of the start-up was not saved";
}

INSTANTIATE_TEST_SUITE_P(RealLevel, ClockRestart, ::testing::ValuesIn(RestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The camera looks down on the island and never sees the sky: the stars must be born where it
// looks, and only while the sky is dark.
struct StarsCase {
    const char* name;
    float timesOfDay;
    bool shining;
    float dimmest; // the brightness of stars born now lies within these
    float brightest;
};

const StarsCase StarsCases[] = {
    {"NoneByDay", 0.25f, false, 0.0f, 0.0f},
    {"FaintAtDusk", 0.52f, true, 0.05f, 0.95f},
    {"FullAtMidnight", 0.75f, true, 0.99f, 1.0f},
    {"FadingAtDawn", 0.97f, true, 0.05f, 0.95f},
};

class Stars : public ::testing::TestWithParam<StarsCase> {};

TEST_P(Stars, ShineInTheCamerasViewWhileTheSkyIsDark)
{
    const StarsCase& c = GetParam();
    NightGame game;
    game.PrepareRecord([&](PlayerData& player) {
        FinishedTutorial(player, c.timesOfDay, 3);
        player.timeSpeed = 1.0f;
    });
    game.Start();
    // The stars are a look: a headless run keeps only their clock, a window draws them.
    game.session().screen().SetDrawn(true);
    game.Seconds(2.0f);
    const Platform::ParticleSystem& stars = *Bootstrap::GameDataRecord().starsParticleSystem.Get();
    EXPECT_EQ(stars.isEmitting(), c.shining);
    EXPECT_GE(stars.startColor.a, c.dimmest);
    EXPECT_LE(stars.startColor.a, c.brightest);
    if (!c.shining) {
        EXPECT_EQ(stars.particleCount(), 0u);
        return;
    }
    const Platform::Camera& camera = *Platform::Camera::Main(game.scene());
    std::size_t seen = 0;
    for (const auto& star : stars.particles()) {
        const glm::vec3 at = camera.WorldToScreenPoint(star.position);
        seen += at.z > camera.nearClip && at.x >= 0.0f && at.x <= static_cast<float>(camera.pixelWidth()) &&
                at.y >= 0.0f && at.y <= static_cast<float>(camera.pixelHeight());
    }
    EXPECT_GT(seen, stars.particleCount() / 3) << seen << " of " << stars.particleCount() << " stars in view";
}

INSTANTIATE_TEST_SUITE_P(RealLevel, Stars, ::testing::ValuesIn(StarsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, TheWrapFrameDawnsAtZeroAndSavesTheNewDayWithItsProgress)
{
    NightGame game;
    game.PrepareRecord([](PlayerData& player) {
        FinishedTutorial(player, 0.99f, 5);
        player.timeSpeed = 1.0f;
    });
    game.Start();
    game.Frames(1);
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    const float from = clock.TimeProgress();
    clock.Step((1.02f - from) * 2.0f * clock.HalfLength(false)); // one frame from 0.99 to 1.02
    EXPECT_EQ(clock.TimeProgress(), 0.0f);
    EXPECT_TRUE(clock.IsDay());
    EXPECT_EQ(Bootstrap::PlayerDataRecord().day, 6);
    game.Stop();
    // Stopped right after the dawn: the next start must not count this day a second time.
    const PlayerData stored = game.StoredRecord();
    EXPECT_EQ(stored.day, 6);
    EXPECT_EQ(stored.timesOfDay, 0.0f);
}

TEST(Clock, FrozenNothingMovesNotEvenTheTimer)
{
    NightGame game;
    game.PrepareRecord([](PlayerData& player) { FinishedTutorial(player, 0.2f, 2); });
    game.Start();
    game.Frames(1);
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    clock.freezeTime = true;
    const float progress = clock.TimeProgress();
    const std::string timer = clock.timerText->text;
    game.Seconds(3.0f);
    EXPECT_EQ(clock.TimeProgress(), progress);
    EXPECT_EQ(clock.timerText->text, timer);
    clock.freezeTime = false;
    game.Frames(1);
    EXPECT_GT(clock.TimeProgress(), progress);
}

TEST(Clock, TheTimerTurnsRedAtNineTenthsOfTheDay)
{
    NightGame game;
    game.PrepareRecord([](PlayerData& player) {
        FinishedTutorial(player, 0.44f, 2);
        player.timeSpeed = 1.0f;
    });
    game.Start();
    game.Frames(1);
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    EXPECT_FALSE(clock.TimerRed());
    game.Seconds(2.5f); // past 0.45: a day half of 100 s runs 0.5 of progress
    EXPECT_TRUE(clock.TimerRed());
    EXPECT_EQ(clock.timerText->text, "10"); // 12 s at the start, 2.5 s gone
}

// A nightfall that wakes no enemy (both first purchases made: the count is -1) leaves the camera
// with the character: the later-night show has nothing to fly to.
TEST(Clock, ANightWithoutEnemiesLeavesTheCameraWithThePlayer)
{
    NightGame game;
    game.PrepareRecord([](PlayerData& player) {
        FinishedTutorial(player, 0.499f, 2);
        player.timeSpeed = 1.0f;
        player.armor->level = 0;
        player.sword->level = 0;
    });
    game.Start();
    game.Seconds(1.0f);
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    ASSERT_FALSE(clock.IsDay());
    game.Seconds(2.0f); // past the show's 1.5 s wait
    const GameData& data = Bootstrap::GameDataRecord();
    EXPECT_FALSE(data.focused);
    EXPECT_EQ(clock.cameraTarget->parent(), data.player.Get());
    EXPECT_TRUE(data.joystick->sceneObject().activeInHierarchy());
    EXPECT_EQ(Bootstrap::PlayerDataRecord().spawnDays, std::vector<int>{3}) << "the night still counts as spawned";
}

// A zone's camera show owning the camera at 0.48 keeps the first night's show waiting, not lost:
// without it the clock would stay at the first day's speed for the whole game.
TEST(Clock, TheFirstNightShowWaitsForTheCameraAndStillSlowsTheClock)
{
    NightGame game;
    game.PrepareRecord([](PlayerData& player) { FinishedTutorial(player, 0.475f, 1); });
    game.Start();
    game.Frames(1);
    GameData& data = Bootstrap::GameDataRecord();
    data.focused = true; // another show has the camera
    game.Seconds(0.1f);
    auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
    EXPECT_GE(clock.TimeProgress(), 0.48f);
    EXPECT_EQ(Bootstrap::PlayerDataRecord().timeSpeed, 20.0f);
    data.focused = false;
    game.Frames(1);
    EXPECT_EQ(Bootstrap::PlayerDataRecord().timeSpeed, 1.0f);
    EXPECT_TRUE(data.focused);
    game.Seconds(7.0f); // 1.5 s there, 3 s looking, 2 s back
    EXPECT_FALSE(data.focused);
    EXPECT_EQ(clock.cameraTarget->parent(), data.player.Get());
}

} // namespace
} // namespace Ostrel::Testing
