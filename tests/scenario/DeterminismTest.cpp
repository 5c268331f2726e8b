#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// The real level played twice from a new game with the same seed and the same input gives the same
// state to the last digit: physics, navigation, flying pieces, the random source and the clock
// included. A replay or a bug report is only worth something if this holds.
namespace Ostrel::Testing {
namespace {

class Determinism : public ::testing::Test {
protected:
    nlohmann::json Run(const std::string& name, std::vector<std::string> args)
    {
        args.insert(args.end(), {"--headless", "--seed", "7", "--save-dir", (folder / (name + "-data")).string(),
                                 "--dump-state", (folder / (name + ".json")).string()});
        const ProcessResult result = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.exitCode == 0 ? ReadJsonFile(folder / (name + ".json")) : nlohmann::json();
    }

    // Walk up to the nearest tree, let the character chop it, then run about.
    nlohmann::json Plan(const nlohmann::json& start)
    {
        const auto& from = start["player"]["position"];
        const double fx = from[0], fz = from[2];
        double best = std::numeric_limits<double>::max(), nx = 0.0, nz = 0.0;
        for (const auto& object : start["objects"]) {
            if (object.value("kind", "") != "resource" || object.value("type", "") != "wood" || object.value("enemy", false))
                continue;
            const double x = object["position"][0], z = object["position"][2];
            if (const double d = std::hypot(x - fx, z - fz); d < best) best = d, nx = x, nz = z;
        }
        const double k = (best - 1.3) / best; // stop short of the trunk
        return nlohmann::json::array({
            {{"at", 0.2}, {"walkTo", {fx + (nx - fx) * k, fz + (nz - fz) * k}}},
            {{"at", 9.0}, {"joystick", {0.7, -0.7}}},
            {{"at", 10.5}, {"joystick", {0.0, 0.0}}},
        });
    }

    Platform::Testing::TempFolder folder;
};

TEST_F(Determinism, TheSameSeedAndInputGiveTheSameState)
{
    const nlohmann::json start = Run("start", {"--frames", "2"});
    ASSERT_TRUE(start.contains("player") && start["player"]["position"].is_array()) << start.dump();
    WriteJsonFile(folder / "input.json", Plan(start));
    const std::vector<std::string> play{"--seconds", "12", "--input", (folder / "input.json").string()};
    const nlohmann::json first = Run("first", play);
    const nlohmann::json second = Run("second", play);
    ASSERT_FALSE(first.is_null());
    EXPECT_NE(first["hud"]["wood"], "0") << "the run should have chopped wood, or it proves little";
    EXPECT_EQ(first.dump(1), second.dump(1));
}

// The autopilot reads the state a few times a second and answers with input: with the same seed it
// must play the same game, or its whole-run check and its replays would prove nothing.
TEST_F(Determinism, TheAutopilotPlaysTheSameGameForASeed)
{
    const std::vector<std::string> play{"--autopilot", "--seconds", "40"};
    const nlohmann::json first = Run("pilot-first", play);
    const nlohmann::json second = Run("pilot-second", play);
    ASSERT_FALSE(first.is_null());
    int built = 0;
    for (const auto& object : first["objects"]) built += object.value("builded", false) ? 1 : 0;
    EXPECT_GE(built, 1) << "the pilot should have built its first tower by now, or it proves little";
    EXPECT_EQ(first.dump(1), second.dump(1));
}

} // namespace
} // namespace Ostrel::Testing
