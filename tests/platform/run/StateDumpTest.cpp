#include "platform/run/StateDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

using Json = nlohmann::ordered_json;

// A dump asked for some parts gives those parts exactly as the whole dump has them, and never asks
// the other contributors (a reader polling a few parts must not pay for the rest).
TEST(StateDump, PartsComeOutAsInTheWholeDumpAndTheRestIsNotBuilt)
{
    StateDump dump;
    int recordBuilt = 0;
    dump.Set("record", [&] {
        ++recordBuilt;
        return Json{{"gold", 3}};
    });
    int fencesBuilt = 0;
    dump.Set("objects", [&] {
        ++fencesBuilt;
        return Json::array({Json{{"kind", "fence"}}});
    });
    dump.Set("objects/zones", [] { return Json::array({Json{{"kind", "zone"}}}); });
    dump.Set("player/health", [] { return Json{{"health", 80}}; });
    const Json base = {{"state", "Game"}, {"player", {{"position", {1, 2, 3}}}}, {"objects", Json::array()}, {"record", nullptr}};

    const Json whole = dump.Build(base);
    EXPECT_EQ(recordBuilt, 1);
    const Json some = dump.Build(base, std::vector<std::string>{"player", "objects"});
    EXPECT_EQ(recordBuilt, 1) << "the record was not asked for";
    EXPECT_EQ(some.size(), 2u);
    EXPECT_EQ(some["player"], whole["player"]);
    EXPECT_EQ(some["objects"], whole["objects"]);
    EXPECT_EQ(some["objects"].size(), 2u) << "a part takes its shares";
    EXPECT_TRUE(dump.Build(base, {}).empty());

    // A share asked for alone: only its own contribution, and its part's other shares not built.
    const int fencesBefore = fencesBuilt;
    const Json zones = dump.Build(base, std::vector<std::string>{"objects/zones", "state"});
    EXPECT_EQ(fencesBuilt, fencesBefore);
    EXPECT_EQ(zones["state"], "Game");
    EXPECT_EQ(zones["objects"], Json::array({whole["objects"][1]}));
}

} // namespace
} // namespace Ostrel::Platform
