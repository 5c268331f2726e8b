#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

// The whole tutorial through input alone: the autopilot follows the arrow (mine the node, build the
// first tower, build a fence), and the tutorial ends and lets the clock run.
namespace Ostrel::Testing {
namespace {

TEST(TutorialScenario, FollowingTheArrowEndsTheTutorialAndStartsTheClock)
{
    Platform::Testing::TempFolder folder;
    const ProcessResult run = RunOstrelProcess({"--headless", "--autopilot", "--seconds", "240", "--save-dir",
                                                (folder / "data").string(), "--dump-state", (folder / "end.json").string()},
                                               folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json end = ReadJsonFile(folder / "end.json");
    const nlohmann::json& record = end["record"];
    EXPECT_FALSE(record["tutor"].get<bool>()) << "the tutorial did not end:\n" << run.output;
    int towers = 0, fences = 0;
    for (const auto& object : end["objects"]) {
        if (object.value("kind", "") == "tower" && object.value("builded", false)) ++towers;
        if (object.value("kind", "") == "fence" && object.value("builded", false)) ++fences;
    }
    EXPECT_GE(towers, 1);
    EXPECT_GE(fences, 1);
    EXPECT_GT(end["clock"]["timesOfDay"].get<double>() + end["clock"]["day"].get<double>(), 0.0)
        << "the clock stands still after the tutorial";
}

} // namespace
} // namespace Ostrel::Testing
