// Hostile command lines, scripts and level files: each is refused with its exit code, and
// the summary still tells what happened.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/RunApp.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "app/RunReport.h"
#include "app/ScriptRunner.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::read_json;
using test::run;

TEST(HostileInputTest, NumbersThatAreNotPlainDecimalsAreRefused) {
    test::TempDir dir;
    // Several rows hold a value that would be in range and are refused for their spelling alone:
    // 0x0.01p0 is 1/256, about 0.0039, 0x10 is 16 and 1e1 is 10. The frame times 0.0009 and 0.26
    // are plain decimals just outside the range of 0.001 to 0.25.
    const std::vector<std::vector<std::string>> refused = {
        {"--frame-dt", "nan"},       {"--frame-dt", "0x0.01p0"},
        {"--frame-dt", "inf"},       {"--frame-dt", "0.0009"},
        {"--frame-dt", "0.26"},      {"--describe-level", "0x10"},
        {"--describe-level", "1e1"}, {"--describe-level", "31"},
        {"--describe-level", "0"},   {"--store", ""},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--headless", "--seconds", "0.1"};
        args.insert(args.end(), c.begin(), c.end());
        // The row that tests an empty store path must keep it, so a usable path is added to the
        // others only.
        if (c[0] != "--store") args.insert(args.end(), {"--store", dir.file("p.db")});
        EXPECT_EQ(run(args), 2) << c[0] << " " << c[1];
    }
    // Both sides of each range are still taken.
    EXPECT_EQ(
        run({"--headless", "--seconds", "0.1", "--frame-dt", "0.25", "--store", dir.file("p.db")}),
        0);
    EXPECT_EQ(run({"--headless", "--seconds", "0.01", "--frame-dt", "0.001", "--store",
                   dir.file("p.db")}),
              0);
    EXPECT_EQ(run({"--describe-level", "30"}), 0);
    EXPECT_EQ(run({"--describe-level", "010"}), 0) << "decimal ten";
}

TEST(HostileInputTest, ScriptNumbersAreReadOnceAsPlainNumbers) {
    // The first three all amount to 2 and 0x0.8p0 to 0.5, so it is the notation that is refused,
    // not the value. The last two rows put the same demand on the seconds of a hold and on a
    // timeout.
    for (const char* bad : {"0 wait-scene 0x2\n", "0 wait-scene 20e-1\n", "0 wait-scene 2.0\n",
                            "0 wait-scene -1\n", "0x1 quit\n", "0x0.8p0 quit\n", "inf quit\n",
                            "0 hold left 0x2\n", "0 wait-scene 1 0x10\n"})
        EXPECT_THROW(ScriptRunner::parse(bad, "s.txt"), ScriptError) << bad;
    // A leading zero is still a plain decimal, so 02 is scene 2. The number is kept in the parsed
    // line, next to the text in args.
    auto lines = ScriptRunner::parse("0 wait-scene 02 5\n1.5 quit\n", "s.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].scene, 2);
    EXPECT_EQ(lines[1].delay, 1.5);

    // The number waited on is the one written: scene 2 is reached from the level button.
    test::TempDir dir;
    // The run starts in scene 2, so the wait is met without any button press, and quit ends it
    // with 0.
    EXPECT_EQ(run({"--headless", "--store", dir.file("p.db"), "--scene", "2", "--script",
                   dir.write("w.txt", "0 wait-scene 2 5\n0 quit\n")}),
              0);
}

TEST(HostileInputTest, ScriptFilesThatAreFoldersOrTooLargeStopWithThreeAndASummary) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("folder"));
    const std::string big = dir.write("big.txt", std::string((1 << 20) + 1, '#'));
    // The tail, a newline followed by "0 quit" and another newline, is 8 characters, which brings
    // this file to exactly 1048576 bytes; the big one is a single byte over. Both are filled with
    // # so that their bulk is one comment and only the size can decide.
    const std::string fits = dir.write("fits.txt", std::string((1 << 20) - 8, '#') + "\n0 quit\n");
    const std::string summary = dir.file("summary.json");
    struct Case {
        std::string script;
        const char* error;
    };
    for (const Case& c : {Case{dir.file("folder"), "is a folder"}, Case{big, "larger than 1 MB"},
                          Case{dir.file("none.txt"), "cannot be read"},
                          Case{dir.write("bad.txt", "soon quit\n"), "line 1"}}) {
        // Without this, a run that wrote no summary would be judged by the one left from the case
        // before. Removing a file that is not there, as on the first pass, is no error.
        std::filesystem::remove(summary);
        EXPECT_EQ(run({"--headless", "--store", dir.file("p.db"), "--script", c.script, "--summary",
                       summary}),
                  3)
            << c.script;
        const auto j = read_json(summary);
        EXPECT_NE(j["error"].get<std::string>().find(c.error), std::string::npos) << j["error"];
        EXPECT_EQ(j["levels"].size(), 0u);
    }
    EXPECT_EQ(run({"--headless", "--store", dir.file("p.db"), "--script", fits}), 0)
        << "exactly 1 MB is a script";
}

TEST(HostileInputTest, ASummaryThatCannotBeWrittenIsAnErrorWithThree) {
    test::TempDir dir;
    // On Linux this device can be opened but each write to it fails for lack of space, so the
    // result of the writing has to be checked. The next run fails earlier, when the file is
    // opened.
    EXPECT_EQ(run({"--headless", "--seconds", "0.2", "--store", dir.file("p.db"), "--summary",
                   "/dev/full"}),
              3);
    EXPECT_EQ(run({"--headless", "--seconds", "0.2", "--store", dir.file("p.db"), "--summary",
                   dir.file("no/such/folder/s.json")}),
              3);
    // Every exit path writes it: a bad level file too.
    const std::string summary = dir.file("s.json");
    EXPECT_EQ(run({"--headless", "--levels", dir.path().string(), "--summary", summary}), 2);
    EXPECT_NE(read_json(summary)["error"].get<std::string>().find("is a folder"),
              std::string::npos);
}

TEST(HostileInputTest, AFolderGivenAsTheLevelFileIsSaidToBeOne) {
    test::TempDir dir;
    try {
        LevelLoader::load_file(dir.path().string(), track_piece_counts());
        ADD_FAILURE() << "a folder was read";
    } catch (const LevelDataError& e) {
        // The whole message is compared, so the path has to come first, exactly as it was given.
        EXPECT_EQ(std::string(e.what()), dir.path().string() + ": is a folder");
    }
    EXPECT_EQ(run({"--check-content", "--levels", dir.path().string()}), 2);
}

// The shipped file, with one edit made to its text.
std::string shipped_with(const std::string& from, const std::string& to) {
    std::ifstream in(LevelLoader::default_path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the first match is edited, which is why the errors expected from edits inside a level
    // name level 1.
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The check above does not stop the function, and replace at npos would throw
    // std::out_of_range and hide the reason, so the text is then returned unedited.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(HostileInputTest, TheLevelFileRefusesUnknownAndDuplicateKeys) {
    struct Case {
        std::string text;
        const char* error;
    };
    const PieceCounts counts = track_piece_counts();
    // The edits are made to the text because a parsed JSON object holds a key only once and could
    // not carry a duplicate. The second row puts a whole extra pair in front of the original sky
    // key. Errors at the top level have no level number in them.
    const Case cases[] = {
        {shipped_with("\"items\"", "\"itemz\""), "levels.json: level 1: unknown key \"itemz\""},
        {shipped_with("\"sky\"", "\"sky\": \"day\", \"sky\""),
         "levels.json: level 1: duplicate key \"sky\""},
        {shipped_with("\"levels\": [", "\"version\": 1, \"levels\": ["),
         "levels.json: unknown key \"version\""},
        {shipped_with("\"levels\": [", "\"levels\": [], \"levels\": ["),
         "levels.json: duplicate key \"levels\""},
    };
    for (const Case& c : cases) {
        try {
            LevelLoader::parse(c.text, "levels.json", counts);
            ADD_FAILURE() << c.error;
        } catch (const LevelDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // An item's keys too: a misspelt "at" would leave the item at the default place.
    std::string text = shipped_with("\"at\"", "\"att\"");
    try {
        LevelLoader::parse(text, "levels.json", counts);
        ADD_FAILURE() << "att";
    } catch (const LevelDataError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown key \"att\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("items["), std::string::npos) << e.what();
    }
    // Replacing a key with itself leaves the file as shipped. That it loads shows that the
    // refusals above come from the edits.
    EXPECT_NO_THROW(LevelLoader::parse(shipped_with("\"sky\"", "\"sky\""), "levels.json", counts));
}

TEST(HostileInputTest, SceneIndexesAreReadAsDecimalsWithoutCutting) {
    test::TempDir dir;
    const std::string summary = dir.file("s.json");
    EXPECT_EQ(run({"--headless", "--seconds", "0.2", "--store", dir.file("p.db"), "--scene",
                   "0000002", "--summary", summary}),
              0);
    EXPECT_EQ(read_json(summary)["scene"]["index"], 2);
    // An index with no scene, one of many digits that must not be shortened to a valid one, and a
    // digit with a letter after it.
    for (const char* bad : {"99", "1234567", "2x"})
        EXPECT_EQ(
            run({"--headless", "--seconds", "0.2", "--store", dir.file("p.db"), "--scene", bad}), 2)
            << bad;
}

TEST(HostileInputTest, SceneTwoPlaysTheStoredLevelAsTheMenuWould) {
    test::TempDir dir;
    const std::string store = dir.file("p.db");
    {
        // The store is closed at the end of this block, before the run opens the same file.
        KeyValueStore kv(store);
        kv.set_int("LevelNo", 2);
        kv.set_int("LevelsUnlocked", 2);
    }
    const std::string summary = dir.file("s.json");
    const std::string events = dir.file("events.jsonl");
    // Autoplay has no level list here, so the level comes from the store: one entry, for level 2,
    // is expected in the summary.
    ASSERT_EQ(run({"--headless", "--store", store, "--seed", "5", "--scene", "2", "--autoplay",
                   "--summary", summary, "--events", events}),
              0);
    const auto j = read_json(summary);
    ASSERT_EQ(j["levels"].size(), 1u);
    EXPECT_EQ(j["levels"][0]["level"], 2);
    EXPECT_EQ(j["levels"][0]["result"], "complete");
    EXPECT_EQ(j["store"]["LevelNo"], 3);
    EXPECT_EQ(j["store"]["LevelsUnlocked"], 3);
    std::ifstream in(events);
    int level2 = 0, other = 0;
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e.dump().find("Level2") != std::string::npos) ++level2;
        // The closing quote keeps names such as Level10 from being counted as level 1.
        if (e.dump().find("Level1\"") != std::string::npos) ++other;
    }
    EXPECT_GE(level2, 2) << "started and completed";
    EXPECT_EQ(other, 0);

    // The last level is in the summary too.
    {
        KeyValueStore kv(dir.file("q.db"));
        kv.set_int("LevelNo", 30);
        kv.set_int("LevelsUnlocked", 30);
    }
    // There is no autoplay and only one second of play, so the level is listed without having been
    // completed.
    ASSERT_EQ(run({"--headless", "--seconds", "1", "--store", dir.file("q.db"), "--scene", "2",
                   "--summary", summary}),
              0);
    EXPECT_EQ(read_json(summary)["levels"][0]["level"], 30);
}

TEST(HostileInputTest, AutoplayRangesOfOneLevelAreThatLevel) {
    EXPECT_EQ(Autoplay::parse_levels("5-5"), std::vector<int>{5});
    EXPECT_EQ(Autoplay::parse_levels("30-30"), std::vector<int>{30});
    EXPECT_EQ(Autoplay::parse_levels("1-1,3"), (std::vector<int>{1, 3}));
}

// A level with two checkpoints, passed in turn and one of them again after a spin: two.
TEST(HostileInputTest, TheSummaryCountsEveryCheckpointPassed) {
    // The current checkpoint is a static and outlives the world. It is cleared before the test and
    // again at the end, once the inner block has destroyed the world, so that nothing passes
    // between tests.
    reset_statics();
    {
        World world;
        world.add_service<KeyValueStore>();
        auto& report = world.add_service<RunReport>(nullptr);
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        // Scenes are numbered in the order they are added, so the two empty ones are needed to
        // make Gameplay number 2.
        world.add_scene("Splash", [](World&, Scene&) {});
        world.add_scene("MainMenu", [](World&, Scene&) {});
        world.add_scene("Gameplay", [&](World& w, Scene&) {
            w.create_object("UI").add_component<UIController>();
            a = &w.create_object("checkpoint A");
            b = &w.create_object("checkpoint B");
        });
        PrefsStore::SetInt(keys::LevelNo, 4);
        world.load_scene(2);
        world.step(1);
        // The world steps after each change so that the report can notice it. The current
        // checkpoint changes three times but only two different ones are passed, and two is the
        // count expected.
        for (GameObject* passed : {a, b, a}) {
            GameManagerScript::currentCheckpoint = *passed;
            world.step(1);
        }
        const auto j = report.summary();
        ASSERT_EQ(j["levels"].size(), 1u);
        EXPECT_EQ(j["levels"][0]["checkpoints"], 2);
    }
    reset_statics();
}

}  // namespace
}  // namespace sr

#include "app/EngineServices.h"
#include "content/GameScenes.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/physics/VehicleController.h"

namespace sr {
namespace {

// Degrees the player's car turns (positive: to its right) while the script holds `input`
// with the throttle, in the free-ride arena.
float turn_while_holding(const char* input) {
    reset_statics();
    float turned = 0;
    {
        World world;
        world.add_service<KeyValueStore>();
        world.add_service<AnalyticsSdk>();
        world.add_service<AdMediation>();
        add_engine_services(world);
        // A delay counts from the line before and a hold does not block the next line. The
        // throttle therefore starts at 1 s and the steering with it, both for 3 s, which the 4
        // second run below covers.
        world.add_service<ScriptRunner>(
            ScriptRunner::parse(std::string("1 hold throttle 3\n0 hold ") + input + " 3\n",
                                "s.txt"),
            "s.txt");
        register_game_scenes(world);
        world.load_scene("Stunt");
        world.step(1);
        GameObject* car = world.find_with_tag("Player");
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the function left by hand.
        if (!car) {
            ADD_FAILURE() << "no player in the arena";
            return 0;
        }
        const auto yaw = [&] {
            // Yaw is 0 along +z and 90 along +x.
            const Vec3 f = car->transform().forward();
            return std::atan2(f.x, f.z) * 180 / 3.14159265f;
        };
        const float before = yaw();
        world.run_for(4);
        turned = yaw() - before;
        // Yaw jumps at 180 degrees, so the difference is brought back into -180 to 180: from 170
        // to -170 gives -340, which becomes a right turn of 20.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
    }
    reset_statics();
    return turned;
}

TEST(HostileInputTest, AScriptHoldingLeftSteersLeftAndRightRight) {
    const float left = turn_while_holding("left");
    const float right = turn_while_holding("right");
    // Yaw grows toward +x, the car's right, seen from above.
    EXPECT_LT(left, -10) << left;
    EXPECT_GT(right, 10) << right;
}

TEST(HostileInputTest, AScriptHoldsTheHandbrakeForItsSecondsOnly) {
    reset_statics();
    {
        World world;
        world.add_service<KeyValueStore>();
        world.add_service<AnalyticsSdk>();
        world.add_service<AdMediation>();
        add_engine_services(world);
        // The throttle is held from 1 s to 5 s and the handbrake, one second after the throttle
        // line, from 2 s to 3 s. The checks fall at about 1.5, 2.5 and 3.5 s, half a second clear
        // of each change.
        world.add_service<ScriptRunner>(
            ScriptRunner::parse("1 hold throttle 4\n1 hold handbrake 1\n", "s.txt"), "s.txt");
        register_game_scenes(world);
        world.load_scene("Stunt");
        world.step(1);
        GameObject* car = world.find_with_tag("Player");
        ASSERT_NE(car, nullptr);
        auto* controller = car->get_component<VehicleController>();
        ASSERT_NE(controller, nullptr);
        world.run_for(1.5);
        EXPECT_FALSE(controller->input.handbrake) << "not before its line";
        world.run_for(1.0);
        EXPECT_TRUE(controller->input.handbrake);
        EXPECT_GT(controller->input.throttle, 0) << "held together with the throttle";
        world.run_for(1.0);
        EXPECT_FALSE(controller->input.handbrake) << "let go after its second";
    }
    reset_statics();
}

}  // namespace
}  // namespace sr
