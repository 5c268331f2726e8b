/*
 * Checks JSON input timelines from text to effect: faulty ones must be refused with a message that
 * names the place, good ones must load in time order and play into a live scene. In the playback
 * tests a player is updated with the current time, sends what is due to the joystick, buttons and
 * keys, and the engine then runs the frame. Events that find no target are logged and counted as
 * failures, and playback carries on. Walking also needs a locator that tells the player's
 * position, set before the first update.
 */
#include "InputTestScene.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/input/InputTimeline.h"
#include "platform/input/InputTimelinePlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace Ostrel::Platform {
namespace {

using Testing::CountingWorldButton;
using Testing::InputTestScene;

struct BadTimeline {
    const char* name;
    const char* json;
    const char* expected; // the part of the message that names where it went wrong
};

class InputTimelineErrors : public ::testing::TestWithParam<BadTimeline> {};

TEST_P(InputTimelineErrors, NameTheFileTheEventAndTheField)
{
    try {
        InputTimeline::Parse(GetParam().json, "run.json");
        FAIL() << "accepted a bad timeline";
    } catch (const DataError& error) {
        const std::string message = error.what();
        // With start position 0, rfind can match only at the very beginning, so this is a test for
        // the prefix.
        EXPECT_EQ(message.rfind("run.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Event numbers count from 0, so a fault in the second entry is reported as event 1. The number
// 1e400 is beyond a double (about 1.8e308) and is refused as malformed JSON, before the event
// checks. In TwoActions the text gives key before tap, yet the message calls tap the one already
// given: text order does not decide which field is blamed. The field hold is fine with a tap but
// unknown for a uiButton.
const BadTimeline badTimelines[] = {
    {"NotJson", "[{\"at\": 0,", "malformed JSON"},
    {"NumberPastEveryRange", "[{\"at\": 0, \"joystick\": [0, 0]}, {\"at\": 1e400, \"joystick\": [0, 0]}]",
     "malformed JSON at [1].at: number overflow"},
    {"NotAnArray", "{\"at\": 0, \"key\": \"F5\"}", "expected a JSON array"},
    {"EventNotAnObject", "[{\"at\": 0, \"key\": \"F5\"}, 3]", "event 1: expected an object"},
    {"MissingAt", "[{\"key\": \"F5\"}]", "event 0: field \"at\": missing"},
    {"NegativeAt", "[{\"at\": -1, \"key\": \"F5\"}]", "event 0: field \"at\": must be 0 or more"},
    {"AtNotANumber", "[{\"at\": \"soon\", \"key\": \"F5\"}]", "event 0: field \"at\": expected a number"},
    {"NoAction", "[{\"at\": 1}]", "event 0: no action"},
    {"TwoActions", "[{\"at\": 1, \"key\": \"F5\", \"tap\": [1, 2]}]", "event 0: field \"key\": an event takes one action, and \"tap\" is already given"},
    {"UnknownField", "[{\"at\": 1, \"uiButton\": \"Go\", \"hold\": 1}]", "event 0: field \"hold\": unknown field for a \"uiButton\""},
    {"TypoedField", "[{\"at\": 1, \"worldButton\": \"b\", \"varaint\": 1}]", "event 0: field \"varaint\": unknown field"},
    {"JoystickOutOfRange", "[{\"at\": 0, \"joystick\": [1.5, 0]}]", "event 0: field \"joystick\": axes must lie in -1..1"},
    {"JoystickWrongShape", "[{\"at\": 0, \"joystick\": [1]}]", "event 0: field \"joystick\": expected [x, y]"},
    {"WalkToNotNumbers", "[{\"at\": 0, \"walkTo\": [\"x\", 2]}]", "event 0: field \"walkTo\": expected [x, z]"},
    {"TapNegativePixel", "[{\"at\": 0, \"tap\": [-3, 2]}]", "event 0: field \"tap\": pixels must be 0 or more"},
    {"NegativeHold", "[{\"at\": 0, \"tap\": [3, 2], \"hold\": -0.1}]", "event 0: field \"hold\": must be 0 or more"},
    {"EmptyButtonName", "[{\"at\": 0, \"uiButton\": \"\"}]", "event 0: field \"uiButton\": expected a non-empty string"},
    {"FractionalVariant", "[{\"at\": 0, \"worldButton\": \"b\", \"variant\": 0.5}]", "event 0: field \"variant\": expected a whole number"},
    {"UnknownKey", "[{\"at\": 0, \"key\": \"F5\"}, {\"at\": 1, \"key\": \"Hyper\"}]", "event 1: field \"key\": unknown key name \"Hyper\""},
};

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InputTimelineErrors, ::testing::ValuesIn(badTimelines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputTimelineFile, UnreadableFileIsNamed)
{
    const std::string path = std::string(OSTREL_TEST_FIXTURES) + "/input/missing.json";
    EXPECT_THROW(
        {
            try {
                InputTimeline::Load(path);
            } catch (const DataError& error) {
                EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
                // Rethrown so that EXPECT_THROW still sees the exception; the macro checks only
                // the type, and the inner catch adds the check of the message.
                throw;
            }
        },
        DataError);
}

TEST(InputTimelineFile, LoadsInTimeOrderWithDefaults)
{
    const auto timeline = InputTimeline::Load(std::string(OSTREL_TEST_FIXTURES) + "/input/walk_tap_and_buttons.json");
    const auto& events = timeline.events();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::WalkTo);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::Tap);
    EXPECT_FLOAT_EQ(events[1].hold, 0.05f);
    EXPECT_EQ(events[2].kind, InputEvent::Kind::WorldButton); // ties keep file order
    EXPECT_EQ(events[2].variant, 1);
    EXPECT_EQ(events[3].kind, InputEvent::Kind::UiButton);
    EXPECT_EQ(events[4].key, SDLK_F5);
    EXPECT_FLOAT_EQ(events[4].hold, 0.0f);
}

// Plays a timeline frame by frame at 60 Hz, like a headless run.
void PlayFrames(InputTestScene& t, InputTimelinePlayer& player, double seconds, const std::function<void()>& perFrame = {})
{
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 1.1 s gives 66 frames, 0.05 s gives 3.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
        // The order matters: the input is sent first, perFrame then sees its immediate effect, and
        // only after that does the frame run and move the clock on.
        player.Update(t.scene(), t.engine.clock().time);
        if (perFrame) perFrame();
        t.engine.RunFrame(1.0f / 60.0f);
    }
}

TEST(InputTimelinePlayback, WalkToSteersUntilWithinHalfAMetreThenLetsGo)
{
    InputTestScene t;
    SceneObject& player = t.scene().CreateObject("Player");
    player.transform().SetPosition({3.0f, 0.0f, -1.0f});
    InputTimelinePlayer playback(InputTimeline::Parse(R"([{"at": 0, "walkTo": [-1, 2]}])", "walk.json"));
    playback.SetPlayerLocator([&]() -> std::optional<glm::vec3> { return player.transform().position(); });

    // World x and z map to stick x and y. The way is (-4, 3), 5 m long, so the first direction
    // must be (-0.8, 0.6).
    const glm::vec2 start(3.0f, -1.0f), target(-1.0f, 2.0f);
    playback.Update(t.scene(), 0.0);
    const glm::vec2 first = t.joystick->Direction();
    EXPECT_NEAR(first.x, glm::normalize(target - start).x, 1e-5f);
    EXPECT_NEAR(first.y, glm::normalize(target - start).y, 1e-5f);

    // A stand-in for the movement system: 3 m/s along the stick.
    PlayFrames(t, playback, 3.0, [&] {
        const glm::vec2 d = t.joystick->Direction();
        // One step is at most 0.05 m, which the 0.06 m of slack below covers. The whole 5 m would
        // take about 1.7 s, so 3 s leaves time to arrive and let go.
        player.transform().Translate(glm::vec3(d.x, 0.0f, d.y) * (3.0f / 60.0f));
    });
    const glm::vec3 end = player.transform().position();
    EXPECT_LE(glm::length(glm::vec2(end.x, end.z) - target), InputTimelinePlayer::ArrivalDistance + 0.06f);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(0.0f));
    EXPECT_TRUE(playback.finished());
    EXPECT_EQ(playback.failures(), 0);
}

TEST(InputTimelinePlayback, PlaysTapsButtonsAndKeysIntoTheScene)
{
    InputTestScene t;
    SceneObject& widget = t.AddWidget("Continue", {200.0f, 200.0f}, {100.0f, 60.0f});
    widget.AddComponent<Image>();
    int clicks = 0;
    widget.AddComponent<Button>().AddListener([&] { ++clicks; });
    CountingWorldButton& near = t.AddWorldButton({1.0f, 0.0f, 4.0f});
    CountingWorldButton& far = t.AddWorldButton({30.0f, 0.0f, 4.0f});
    // Closest to the player's spot, 1 m against about 1.4 m for the first button, but its variant
    // stays 0, so it must not be pressed. The button at x = 30 has the right variant and must lose
    // to the nearer one.
    CountingWorldButton& otherVariant = t.AddWorldButton({0.0f, 0.0f, 4.0f});
    near.variant = far.variant = 1;

    InputTimelinePlayer playback(InputTimeline::Load(std::string(OSTREL_TEST_FIXTURES) + "/input/walk_tap_and_buttons.json"));
    SceneObject& player = t.scene().CreateObject("Player");
    player.transform().SetPosition({0.0f, 0.0f, 5.0f}); // already where walkTo leads
    playback.SetPlayerLocator([&]() -> std::optional<glm::vec3> { return player.transform().position(); });

    bool sawF5 = false;
    // The calls to PlayFrames continue on one engine clock, so the checks below fall at about 1.1,
    // 2.1, 3.6 and 4.6 s of the timeline.
    PlayFrames(t, playback, 1.1, [&] {});
    EXPECT_EQ(clicks, 2); // the tap at 0.5 s and the uiButton click at 1 s
    EXPECT_EQ(near.presses, 1);
    EXPECT_EQ(near.releases, 0); // held for 0.2 s
    EXPECT_EQ(far.presses + otherVariant.presses, 0);
    // Sampled in each frame between sending and running it and gathered with |=, since a key with
    // a hold of 0 is down too briefly to be seen afterwards.
    PlayFrames(t, playback, 1.0, [&] { sawF5 |= t.input().GetKeyDown(SDLK_F5); });
    EXPECT_EQ(near.releases, 1);
    EXPECT_TRUE(sawF5);
    EXPECT_FALSE(t.input().GetKey(SDLK_F5)); // a hold of 0 lets go on the next frame
    PlayFrames(t, playback, 1.5);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(1.0f, 0.0f));
    PlayFrames(t, playback, 1.0);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(0.0f));
    EXPECT_TRUE(playback.finished());
    EXPECT_EQ(playback.failures(), 0);
}

TEST(InputTimelinePlayback, HeldStickTouchesAgainAfterTheJoystickWasDeactivated)
{
    InputTestScene t;
    // No later event lets the stick go, so the player has to keep it held through the
    // interruptions below.
    InputTimelinePlayer playback(InputTimeline::Parse(R"([{"at": 0, "joystick": [1, 0]}])", "hold.json"));
    PlayFrames(t, playback, 0.1);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(1.0f, 0.0f));

    t.joystick->DeactivateJoystick(); // a camera show
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(0.0f));
    // Three frames are enough for the player to notice the lost touch and press again, with no new
    // event in the timeline.
    PlayFrames(t, playback, 0.05);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(1.0f, 0.0f));

    t.joystick->SetEnabled(false); // death
    // While the joystick is disabled the held stick must have no effect, even over 30 frames.
    PlayFrames(t, playback, 0.5);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(0.0f));
    t.joystick->SetEnabled(true); // respawn
    PlayFrames(t, playback, 0.05);
    EXPECT_EQ(t.joystick->Direction(), glm::vec2(1.0f, 0.0f));
}

TEST(InputTimelinePlayback, EventsWithoutATargetAreLoggedAndCounted)
{
    InputTestScene t;
    // The scene has no button of either kind and no locator is set, so the three events fail for
    // three different reasons. Playback must still finish instead of waiting for a target.
    InputTimelinePlayer playback(InputTimeline::Parse(
        R"([{"at": 0, "uiButton": "Nowhere"}, {"at": 0, "worldButton": "upgradeAxe"}, {"at": 0, "walkTo": [4, 4]}])",
        "lost.json"));
    ScopedLogCapture log;
    PlayFrames(t, playback, 0.1);
    EXPECT_EQ(playback.failures(), 3);
    EXPECT_TRUE(log.Contains("event 0: no interactable button \"Nowhere\""));
    EXPECT_TRUE(log.Contains("event 1: no live world-space button \"upgradeAxe\""));
    EXPECT_TRUE(log.Contains("event 2: walkTo needs the player's position"));
    EXPECT_TRUE(playback.finished());
}

TEST(InputTimelinePlayback, EventsPushedWhilePlayingAreDroppedOncePlayedAndKeepTheirPlaceInTheRun)
{
    InputTestScene t;
    InputTimelinePlayer playback(InputTimeline::Parse(R"([{"at": 0, "joystick": [1, 0]}])", "fed.json"));
    double now = 0.0;
    // Simulates 20 s in steps of 0.02 s. No engine frame runs; the player goes only by the time
    // passed to Update.
    for (int i = 0; i < 1000; ++i, now += 0.02) {
        InputEvent stick;
        stick.at = now;
        stick.vector = glm::vec2(i % 2 == 0 ? 0.0f : 1.0f, 0.0f);
        playback.Push(stick);
        playback.Update(t.scene(), now);
    }
    // Of 1001 events played, at most one may still be stored, so played events are dropped as the
    // run goes on.
    EXPECT_LE(playback.heldEvents(), 1u) << "an autopilot's timeline grows for as long as the game runs";

    // A late push with an old time still plays after what was played, and a failure names its
    // place in the whole run, not in what the timeline still holds.
    InputEvent lost;
    // Far older than the 20 s already played. Sorted by time alone it would land among events that
    // are over and never play.
    lost.at = 0.0;
    lost.kind = InputEvent::Kind::UiButton;
    lost.name = "Nowhere";
    playback.Push(lost);
    ScopedLogCapture log;
    playback.Update(t.scene(), now);
    EXPECT_EQ(playback.failures(), 1);
    // The parsed event is 0 and the loop pushed 1 to 1000, so this one is 1001, though the
    // timeline no longer holds the earlier ones.
    EXPECT_TRUE(log.Contains("event 1001: no interactable button \"Nowhere\"")) << "events 0..1000 came before it";
    EXPECT_TRUE(playback.finished());
}

} // namespace
} // namespace Ostrel::Platform
