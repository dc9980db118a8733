// The command line of the assembled game: content checks, descriptions, scripts, autoplay and
// the summary, run in-process through run_app.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunApp.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "app/ScriptRunner.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "state/Statics.h"
#include "support/TempDir.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

using test::read_json;
using test::run;

TEST(GameRunTest, CheckContentPassesTheShippedFileAndRefusesABadOne) {
    test::TempDir dir;
    EXPECT_EQ(run({"--check-content"}), 0);
    // The bad file is well-formed JSON whose levels entry is a number, so it is the content check
    // and not the syntax that turns it down.
    EXPECT_EQ(run({"--check-content", "--levels", dir.write("bad.json", "{\"levels\": 3}")}), 2);
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--levels", dir.file("missing.json")}), 2)
        << "the game refuses to start on bad content";
}

TEST(GameRunTest, ScriptLinesThatCannotBeReadNameTheirLine) {
    struct Case {
        const char* text;
        // Matched as a part of the message, so a row may leave out the file name.
        const char* error;
    };
    const Case cases[] = {
        {"0 press\n", "s.txt line 1: press takes one name"},
        {"# a comment\n\n1.5 jump\n", "s.txt line 3: unknown action \"jump\""},
        {"x press Play\n", "s.txt line 1: \"x\" is not a delay in seconds"},
        {"-1 quit\n", "s.txt line 1: \"-1\" is not a delay"},
        {"0 key NoSuchKey\n", "s.txt line 1: unknown key \"NoSuchKey\""},
        {"0 hold throttle\n", "line 1: hold takes an input and a number of seconds"},
        {"0 hold jump 2\n", "line 1: unknown input \"jump\""},
        {"0 autopilot maybe\n", "line 1: autopilot takes on or off"},
        {"0 wait-scene two\n", "line 1: \"two\" is not a scene index"},
        {"0 wait-active X soon\n", "line 1: \"soon\" is not a timeout in seconds"},
        {"0 pause now\n", "line 1: pause takes nothing"},
        {"5\n", "line 1: no action after the delay"},
    };
    for (const Case& c : cases) {
        try {
            ScriptRunner::parse(c.text, "s.txt");
            // Reached only if parse accepts the text. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // The trailing comment on the first line is dropped. Line numbers start at 1, so entry 0 has
    // number 1, and args holds what follows the action, without the delay.
    auto ok = ScriptRunner::parse(
        "0.5 press PlayButton # go\n2 hold throttle 3\n0 autopilot on\n0 wait-scene 2 60\n"
        "1 key Escape\n0 pause\n0 resume\n0 quit\n",
        "s.txt");
    ASSERT_EQ(ok.size(), 8u);
    EXPECT_EQ(ok[0].number, 1);
    EXPECT_EQ(ok[0].delay, 0.5);
    EXPECT_EQ(ok[3].args, (std::vector<std::string>{"2", "60"}));
}

TEST(GameRunTest, AScriptErrorStopsTheRunWithThreeAndStillWritesTheSummary) {
    test::TempDir dir;
    const std::string summary = dir.file("summary.json");
    // No time limit is given, so the script alone ends the run. Its first line waits for scene 1
    // and its second fails there, which is why the summary shows index 1 and a short time.
    EXPECT_EQ(run({"--headless", "--store", dir.file("p.db"), "--summary", summary, "--script",
                   dir.write("s.txt", "0 wait-scene 1 5\n0.5 press NoSuchButton\n")}),
              3);
    auto j = read_json(summary);
    EXPECT_EQ(j["scene"]["index"], 1);
    EXPECT_LT(j["seconds"].get<double>(), 10);

    // Nothing in this script leads on to scene 2, so the 3 second timeout runs out.
    EXPECT_EQ(run({"--headless", "--store", dir.file("p2.db"), "--summary", summary, "--script",
                   dir.write("t.txt", "0 wait-scene 2 3\n")}),
              3)
        << "a wait that times out";
    EXPECT_EQ(run({"--headless", "--store", dir.file("p3.db"), "--script",
                   dir.write("u.txt", "0 wait-scene 1\n1 quit\n")}),
              0);
    EXPECT_EQ(run({"--headless", "--script", dir.file("none.txt")}), 3);
}

TEST(GameRunTest, AutoplayPlaysLevelOneAndTheSummarySaysSo) {
    test::TempDir dir;
    const std::string summary = dir.file("summary.json");
    ASSERT_EQ(run({"--headless", "--store", dir.file("p.db"), "--seed", "4", "--autoplay", "1",
                   "--summary", summary}),
              0);
    auto j = read_json(summary);
    ASSERT_EQ(j["levels"].size(), 1u);
    EXPECT_EQ(j["levels"][0]["level"], 1);
    EXPECT_EQ(j["levels"][0]["result"], "complete");
    EXPECT_EQ(j["store"]["LevelNo"], 2);
    // The store is new, so the fixed part of the total is known: 1500 after one completed level.
    // The coins picked up depend on the drive and are taken from the summary.
    EXPECT_EQ(j["store"]["Coins"], 1500 + j["levels"][0]["coins_picked"].get<int>());
    EXPECT_EQ(j["time_scale"], 1);
    EXPECT_GT(j["frames"].get<int>(), 0);
}

TEST(GameRunTest, StartsInAnotherSceneByNameOrIndex) {
    test::TempDir dir;
    const std::string summary = dir.file("summary.json");
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--store", dir.file("p.db"), "--scene", "Stunt",
                   "--summary", summary}),
              0);
    // Both runs write to the same summary file, so it has to be read before the next run replaces
    // it.
    EXPECT_EQ(read_json(summary)["scene"]["name"], "Stunt");
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--store", dir.file("p.db"), "--scene", "2",
                   "--summary", summary}),
              0);
    EXPECT_EQ(read_json(summary)["scene"]["name"], "Gameplay");
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--scene", "Nowhere"}), 2);
}

TEST(GameRunTest, AutoplayLevelListsReadAsAPlayerWritesThem) {
    EXPECT_EQ(Autoplay::parse_levels(""), std::vector<int>{});
    EXPECT_EQ(Autoplay::parse_levels("3"), std::vector<int>{3});
    EXPECT_EQ(Autoplay::parse_levels("1-3,7"), (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(Autoplay::parse_levels("30"), std::vector<int>{30});
    // The type matters as much as the refusal: std::stoi throws std::out_of_range for 99999999999,
    // which is not an invalid_argument and would fail the check. The other rows cover both ends of
    // 1 to 30, a falling range and empty parts.
    for (const char* bad : {"0", "31", "x", "3-1", "1,,2", "-2", "1-", "99999999999"})
        EXPECT_THROW(Autoplay::parse_levels(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace sr

#include "app/Describe.h"

namespace sr {
namespace {

TEST(GameRunTest, DescribeLevelListsThePiecesInLayingOrder) {
    const auto j = describe_level(12);
    EXPECT_EQ(j["level"], 12);
    const LevelData& data = LevelLoader::level(12);
    EXPECT_EQ(j["segments_before_each_checkpoint"], data.segmentsbeforeEachCheckpoint);
    // The clock is dereferenced, so the level described here must be one that has a clock.
    EXPECT_EQ(j["clock"], *data.clock);
    const auto& pieces = j["pieces"];
    ASSERT_EQ(pieces.size(), TrackGenerator::split_order(data.order).size());
    EXPECT_EQ(pieces.front()["kind"], "start");
    EXPECT_EQ(pieces.back()["kind"], "end");
    int checkpoints = 0;
    // Starting below zero lets a first piece at z = 0 pass. After that z must strictly grow, so
    // two pieces laid at the same place fail.
    float z = -1;
    for (const auto& p : pieces) {
        checkpoints += p["checkpoint"].get<bool>();
        EXPECT_GT(p["position"][2].get<float>(), z) << "laid down the track";
        z = p["position"][2];
    }
    EXPECT_EQ(checkpoints, 1) << "one checkpoint, in the middle";
    EXPECT_GE(j["background"].size(), 3u);
}

}  // namespace
}  // namespace sr
