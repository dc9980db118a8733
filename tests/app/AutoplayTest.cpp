// --autoplay as a player plays: the garage first when a vehicle or driver is asked for
// (bought with the coins there are), and a level given up after five failed attempts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunApp.h"
#include "app/App.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/store/KeyValueStore.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::read_json;
using test::run;

void seed_store(const std::string& path, int coins, int unlocked) {
    KeyValueStore kv(path);
    kv.set_int("Coins", coins);
    kv.set_int("LevelsUnlocked", unlocked);
    kv.set_int("LevelNo", unlocked);
}

TEST(AutoplayTest, BuysAndChoosesTheVehicleAndDriverAskedForThroughTheGarage) {
    test::TempDir dir;
    const std::string store = dir.file("p.db");
    seed_store(store, 50000, 1);
    const std::string summary = dir.file("s.json");
    ASSERT_EQ(run({"--headless", "--store", store, "--seed", "2", "--autoplay", "1", "--vehicle",
                   "4", "--driver", "3", "--summary", summary}),
              0);
    const auto j = read_json(summary);
    ASSERT_EQ(j["levels"].size(), 1u);
    EXPECT_EQ(j["levels"][0]["result"], "complete");
    EXPECT_EQ(j["store"]["SelectedCar"], 3) << "stored 0-based";
    EXPECT_EQ(j["store"]["Car4"], 0) << "owned";
    EXPECT_EQ(j["store"]["SelectedCharacter"], 2);
    EXPECT_EQ(j["store"]["Character3"], 0);
    // Paid 15000 for the vehicle and 1500 for the driver; the level's coins and reward on top.
    const int earned = j["store"]["Coins"].get<int>() - (50000 - 15000 - 1500);
    EXPECT_GE(earned, 500);
    EXPECT_LE(earned, 500 + j["levels"][0]["coins_picked"].get<int>() + 1000);
}

// The fourth completed level asks for a rating over its panel: autoplay answers NOT NOW, as a
// player would, and goes on to the next level.
TEST(AutoplayTest, TheRatePromptOverAResultIsAnsweredAndPlayGoesOn) {
    test::TempDir dir;
    const std::string summary = dir.file("s.json");
    ASSERT_EQ(run({"--headless", "--store", dir.file("p.db"), "--seed", "7", "--autoplay", "1-5",
                   "--seconds", "600", "--summary", summary}),
              0);
    const auto j = read_json(summary);
    ASSERT_EQ(j["levels"].size(), 5u);
    for (const auto& level : j["levels"]) EXPECT_EQ(level["result"], "complete");
    EXPECT_EQ(j["store"]["LevelsUnlocked"], 6);
}

TEST(AutoplayTest, WithTooFewCoinsTheStoredVehicleIsKept) {
    test::TempDir dir;
    const std::string store = dir.file("p.db");
    seed_store(store, 100, 1);
    const std::string summary = dir.file("s.json");
    ASSERT_EQ(run({"--headless", "--store", store, "--seed", "2", "--autoplay", "1", "--vehicle",
                   "8", "--summary", summary}),
              0);
    const auto j = read_json(summary);
    EXPECT_EQ(j["levels"][0]["result"], "complete");
    EXPECT_EQ(j["store"].value("SelectedCar", 0), 0);
    EXPECT_EQ(j["store"].value("Car8", 1), 1) << "not bought";
}

TEST(AutoplayTest, VehicleAndDriverNumbersAreCheckedAndNeedAutoplay) {
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--autoplay", "1", "--vehicle", "0"},
          {"--autoplay", "1", "--vehicle", "9"},
          {"--autoplay", "1", "--driver", "6"},
          {"--autoplay", "1", "--driver", "0x1"},
          {"--vehicle", "2"}}) {
        std::vector<std::string> args = {"--headless", "--seconds", "0"};
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(run(args), 2) << bad[bad.size() - 2] << " " << bad.back();
    }
}

// A level whose clock is too short for anyone: five tries, then autoplay gives it up.
TEST(AutoplayTest, ALevelFailedFiveTimesIsGivenUpWithExitCodeFour) {
    test::TempDir dir;
    nlohmann::json levels = read_json(LevelLoader::default_path());
    levels["levels"][28]["clock"] = 30;  // the shortest a level file may have; too short here
    const std::string level_file = dir.file("levels.json");
    std::ofstream(level_file) << levels.dump();
    const std::string store = dir.file("p.db");
    seed_store(store, 50000, 29);
    const std::string summary = dir.file("s.json");
    EXPECT_EQ(run({"--headless", "--store", store, "--seed", "1", "--levels", level_file,
                   "--autoplay", "29", "--summary", summary}),
              4);
    const auto j = read_json(summary);
    EXPECT_EQ(j["autoplay"]["gave_up"], nlohmann::json::array({29}));
    int failed = 0;
    for (const auto& l : j["levels"]) {
        EXPECT_EQ(l["level"], 29);
        EXPECT_NE(l["result"], "complete");
        failed += l["result"] == "failed";
    }
    EXPECT_GE(failed, 1);
}

}  // namespace
}  // namespace sr
