// Scripts against the game's real scenes: presses are clicks at the button's middle through
// the pointer and the hit test, so a button a player could not press fails its line and
// names what caught the click.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/EngineServices.h"
#include "app/ScriptRunner.h"
#include "content/GameScenes.h"
#include "menu/MMController.h"
#include "platform/ui/Image.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// The game from its splash, as the command line sets it up, playing a script.
struct ScriptedGame {
    explicit ScriptedGame(const std::string& script) {
        reset_statics();
        Random::seed(7);
        world = std::make_unique<World>();
        world->add_service<KeyValueStore>();
        world->add_service<AnalyticsSdk>();
        world->add_service<AdMediation>().seed(7);
        add_engine_services(*world);
        runner = &world->add_service<ScriptRunner>(ScriptRunner::parse(script, "s.txt"), "s.txt");
        register_game_scenes(*world);
        world->load_scene(0);
    }
    ~ScriptedGame() {
        world.reset();
        reset_statics();
    }
    // Runs the script to its end (or its error); the error, empty when there was none.
    std::string run(double seconds = 120) {
        while (!world->quit_requested() && !runner->finished() &&
               world->time().unscaled_time < seconds)
            world->step();
        EXPECT_TRUE(runner->finished() || runner->error()) << "the script did not end";
        return runner->error().value_or("");
    }
    std::unique_ptr<World> world;
    ScriptRunner* runner = nullptr;
};

// Into the menu: it shows once the entry screen has faded; the welcome reward comes up
// first and the daily reward after it.
const std::string kMenu = "0 wait-scene 1 5\n0 wait-active Play\n";
const std::string kMenuClear = kMenu + "3 press ClaimReward\n1 press CloseDaily\n3 press Play\n";

TEST(ScriptRunnerTest, APressAPlayerCouldNotMakeFailsNamingWhatCaughtTheClick) {
    struct Case {
        const char* what;
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"under the full-screen fade as the menu comes up", kMenu + "0 press Play\n",
         "s.txt line 3: press Play: \"MenuCanvas/MainMenu/MMPanel/Play\" is"},
        {"under the welcome reward panel", kMenu + "3 press Play\n",
         "s.txt line 3: press Play: \"MenuCanvas/MainMenu/MMPanel/Play\" is covered: a click at "
         "(640, 374) lands on \"MenuCanvas/MainMenu/ClaimReawardPanel\""},
        {"under the daily reward panel", kMenu + "3 press ClaimReward\n1 press Play\n",
         "s.txt line 4: press Play: \"MenuCanvas/MainMenu/MMPanel/Play\" is covered: a click at "
         "(640, 374) lands on \"MenuCanvas/MainMenu/Dailyrew/DailyWindow\""},
        {"on the closed vehicle panel", kMenu + "3 press ClaimReward\n1 press CloseDaily\n3 press GoButton\n",
         "s.txt line 5: press GoButton: no active object is named \"GoButton\" "
         "(\"MenuCanvas/MainMenu/CarSelectPanel/VehicleCarousel/GoButton\" is below "
         "\"MenuCanvas/MainMenu/CarSelectPanel\", which is switched off)"},
        {"a name nothing has", kMenu + "0 press NoSuchButton\n",
         "s.txt line 3: press NoSuchButton: no active object is named \"NoSuchButton\""},
    };
    for (const Case& c : cases) {
        ScriptedGame game(c.script);
        std::string error = game.run();
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << "\n" << error;
    }
}

TEST(ScriptRunnerTest, TheSameButtonsPressedOnceAPlayerSeesThemReachALevel) {
    // Two GoButtons share the name (vehicle and driver panels): the open one is pressed.
    ScriptedGame game(kMenuClear +
                      "5 press GoButton\n5 press GoButton\n5 press Level1\n3 press selectLevel\n"
                      "0 wait-scene 2\n0 quit\n");
    EXPECT_EQ(game.run(), "");
    EXPECT_EQ(game.world->active_scene().name(), "Gameplay");
}

TEST(ScriptRunnerTest, ClicksAndDragsArePointsOfTheReferenceCanvas) {
    // PLAY sits at (640, 374) of the 1280 x 720 canvas, and so does the level pages' view.
    ScriptedGame game(kMenu +
                      "3 press ClaimReward\n1 press CloseDaily\n3 click 640 374\n5 press GoButton\n"
                      "5 press GoButton\n5 drag 900 374 500 374 0.3\n2 quit\n");
    EXPECT_EQ(game.run(), "");
    auto* mm = game.world->find_object_of_type<MMController>();
    ASSERT_NE(mm, nullptr);
    ASSERT_TRUE(mm->levelspanel && mm->levelspanel->active_in_hierarchy())
        << "the click opened the garage, and on to the levels";
    EXPECT_TRUE(mm->dot2->enabled()) << "the drag to the left turned to the second page";

    // A click on nothing presses nothing, and is no error.
    ScriptedGame empty(kMenu + "3 press ClaimReward\n1 press CloseDaily\n3 click 20 700\n5 quit\n");
    EXPECT_EQ(empty.run(), "");
    auto* still = empty.world->find_object_of_type<MMController>();
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->MMPanel && still->MMPanel->active_in_hierarchy()) << "still the main menu";
}

// A key tapped by a script reaches the game as the window's key would: P stands for the
// HUD's pause button once the countdown has made it pressable.
TEST(ScriptRunnerTest, AScriptsKeyTapGoesWhereTheWindowsKeyGoes) {
    test::TempDir dir;
    auto time_scale_after = [&](const std::string& script) {
        std::ofstream(dir.file("s.txt")) << script;
        std::vector<std::string> args = {"skyramp", "--headless", "--store", dir.file("p.db"),
                                         "--scene", "2", "--script", dir.file("s.txt"),
                                         "--summary", dir.file("sum.json")};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        reset_statics();
        EXPECT_EQ(run_app(static_cast<int>(args.size()), argv.data()), 0);
        reset_statics();
        std::ifstream in(dir.file("sum.json"));
        return nlohmann::json::parse(in)["time_scale"].get<double>();
    };
    EXPECT_EQ(time_scale_after("20 key P\n1 quit\n"), 0) << "paused";
    EXPECT_EQ(time_scale_after("20 key P\n1 key P\n1 quit\n"), 1) << "and resumed";
    EXPECT_EQ(time_scale_after("3 key P\n1 quit\n"), 1) << "not during the intro";
}

TEST(ScriptRunnerTest, PointerLinesThatCannotBeReadNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 click 10\n", "s.txt line 1: click takes X and Y"},
        {"0 click 1281 10\n", "s.txt line 1: \"1281 10\" is not a point of the 1280 x 720 canvas"},
        {"0 click 10 721\n", "\"10 721\" is not a point"},
        {"0 click -1 10\n", "\"-1 10\" is not a point"},
        {"0 click 0x10 10\n", "\"0x10 10\" is not a point"},
        {"0 drag 1 2 3 4\n", "drag takes X1 Y1 X2 Y2 and a number of seconds"},
        {"0 drag 1 2 3 nan 1\n", "\"3 nan\" is not a point"},
        {"0 drag 1 2 3 4 soon\n", "\"soon\" is not seconds"},
        {"0 touch 1 2 3\n", "touch takes X1 Y1 X2 Y2 and a number of seconds"},
        {"0 touch 1 2 1281 4 1\n", "\"1281 4\" is not a point"},
    };
    for (const Case& c : cases) {
        try {
            ScriptRunner::parse(c.text, "s.txt");
            ADD_FAILURE() << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    auto ok = ScriptRunner::parse(
        "0 click 0 0\n0 click 1280 720\n0 drag 0.5 1 2 3.5 0\n0 touch 1180 120 1180 120 4\n",
        "s.txt");
    EXPECT_EQ(ok.size(), 4u);
}

}  // namespace
}  // namespace sr
