// The menu as a player walks it: every way back, one screen at a time, modal prompts, the one
// garage and the welcome reward, all through real clicks on the real menu scene.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "garage/Carselection.h"
#include "menu/MenuFixture.h"
#include "platform/sdk/DailyRewardsPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

// Runs the menu scenes for a player who has already taken the welcome reward, which is the state
// most walks start from. The helpers look at the result in two ways: which screens are switched
// on, and which buttons a press would really hit, because a button can be active and still lie
// under another panel.
class FrontEndWalkTest : public MenuFixture {
  protected:
    // Runs after the MenuFixture constructor, whose reset_statics() would otherwise come later,
    // and before the test body opens the menu. A test that needs the welcome panel writes 0 over
    // this before its open_menu().
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }

    // Whether a press at the middle of the named button would click it (no click is made).
    bool reaches(std::string_view name) {
        // A missing object, or one without a RectTransform or Button, gives false instead of a
        // crash. The hit test must return this very button, so a panel lying over its centre also
        // gives false. click() judges its own result the same way, but it feeds the mouse and
        // steps two frames, while this leaves the world as it was.
        GameObject* g = find(name);
        auto* rt = g ? g->get_component<RectTransform>() : nullptr;
        auto* b = g ? g->get_component<Button>() : nullptr;
        return rt && b && ui->hit_test(rt->screen_rect().center()) == b;
    }

    // The menu screens that are switched on.
    std::vector<std::string> screens_on() {
        // The names come out in the order of the list below, so comparing with a one-element
        // vector proves both that the wanted screen is on and that the other six are off. Prompts
        // such as the welcome panel are not in the list and have to be checked separately.
        MMController& mm = menu();
        std::vector<std::string> names;
        for (const Ref<GameObject>* s :
             {&mm.MMPanel, &mm.CarSelectPanel, &mm.characterpanel, &mm.modesSelection,
              &mm.levelspanel, &mm.Challenginglevelselection, &mm.Nightlevelselection})
            if (on(*s)) names.push_back((*s)->name());
        return names;
    }

    // An active MMPanel alone is not enough, since something left behind by the walk could still
    // cover it. The buttons are checked with EXPECT, so one run names every button that cannot be
    // pressed.
    void expect_working_main_menu() {
        EXPECT_EQ(screens_on(), std::vector<std::string>{"MMPanel"});
        for (const char* b :
             {"Play", "PlayButton", "SettingsButton", "RateButton", "MoreButton", "ExitButton"})
            EXPECT_TRUE(reaches(b)) << b << " cannot be pressed";
    }
};

// Walks six routes with two stores each, twelve rounds in all. Each round ends on the main menu
// and then presses Play once more, which shows that the return left the menu usable and not just
// visible.
TEST_F(FrontEndWalkTest, EveryWayBackReachesAWorkingMainMenu) {
    struct Press {
        const char* button;  // "levels": the walk to the level panel
        // Seconds of game time to run after the click, long enough for the change of screen to
        // finish before the next press. The "levels" entry does not use it.
        double then;
    };
    struct Way {
        const char* name;
        std::vector<Press> presses;
    };
    // Read a row as a script: "PLAY, BACK" clicks Play, runs 4.4 s, clicks BackCar, runs 1.6 s,
    // and must then be on the main menu. The last row leaves and returns twice, to catch state
    // that the first return did not restore.
    const Way ways[] = {
        {"PLAY, HOME", {{"Play", 4.4}, {"HomeCar", 1.0}}},
        {"PLAY, BACK", {{"Play", 4.4}, {"BackCar", 1.6}}},
        {"GARAGE, BACK", {{"PlayButton", 7.5}, {"BackCar", 1.6}}},
        {"GARAGE, HOME", {{"PlayButton", 7.5}, {"HomeCar", 1.0}}},
        {"levels, MODES, HOME", {{"levels", 0}, {"ModesButton", 0.5}, {"HomeModes", 1.6}}},
        {"PLAY, HOME, PLAY, BACK",
         {{"Play", 4.4}, {"HomeCar", 1.0}, {"Play", 4.4}, {"BackCar", 1.6}}},
    };
    for (bool rich : {false, true})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (rich ? ", rich store" : ", new store"));
            // All rounds share one World, so each must start from a reset state. The keys are
            // written after the reset and before open_menu(), which loads the menu scene that
            // reads them.
            reset_statics();
            PrefsStore::SetInt(keys::ClaimReward, 1);
            if (rich) {  // everything open and owned, coins to spare
                PrefsStore::SetInt(keys::LevelsUnlocked, 31);
                PrefsStore::SetInt(keys::Coins, 999999);
                // Zero is the owned value in this record, the same value that buying vehicle 2
                // leaves behind. The loop starts at 2 because the first vehicle is owned from the
                // start; the drivers below follow the same pattern.
                for (int n = 2; n <= 8; ++n) PrefsStore::SetInt(keys::Car, n, 0);
                for (int n = 2; n <= 5; ++n) PrefsStore::SetInt(keys::Character, n, 0);
            }
            open_menu();
            for (const Press& p : way.presses) {
                // The std::string makes this a comparison of the text; two const char pointers
                // would be compared by address. to_level_panel() does its own waiting, so no
                // run_for() is needed here.
                if (std::string(p.button) == "levels") {
                    to_level_panel();
                    continue;
                }
                // A failed press ends the test, because the presses after it assume the screen
                // this one leads to.
                ASSERT_TRUE(click(p.button)) << p.button;
                world.run_for(p.then);
            }
            expect_working_main_menu();
            // And the menu still leads on.
            ASSERT_TRUE(click("Play"));
            world.run_for(4.4);
            EXPECT_EQ(screens_on(), std::vector<std::string>{"CarSelectPanel"});
        }
}

TEST_F(FrontEndWalkTest, OneScreenShowsAtATime) {
    // Back from the level that opened the challenging mode: straight to the modes.
    PrefsStore::SetInt(keys::LevelsUnlocked, 11);
    // Marks the congratulation popup as already shown. Without this the popup would open together
    // with the modes, and this test wants them uncovered so that ChallengingMode can be pressed.
    PrefsStore::SetInt(keys::ModeChange, 1);
    MMController& mm = open_menu();
    EXPECT_EQ(screens_on(), std::vector<std::string>{"modesSelection"});
    EXPECT_FALSE(on(mm.CARSelectedobj)) << "no vehicle showcase behind the modes";
    EXPECT_TRUE(on(mm.cameraGarage3d)) << "a camera looks at the world behind the modes";
    EXPECT_TRUE(reaches("ChallengingMode"));
    ASSERT_TRUE(click("ChallengingMode"));
    EXPECT_EQ(screens_on(), std::vector<std::string>{"Challenginglevelselection"});

    // The level panel's GARAGE shows the vehicles alone, and they can be pressed.
    reset_statics();
    // The second walk needs an ordinary player again, because 11 unlocked levels would open the
    // menu at the modes and not at the main menu where to_level_panel() begins.
    PrefsStore::SetInt(keys::ClaimReward, 1);
    open_menu();
    to_level_panel();
    ASSERT_TRUE(click("GarageLevels"));
    world.run_for(1.6);
    EXPECT_EQ(screens_on(), std::vector<std::string>{"CarSelectPanel"});
    EXPECT_TRUE(reaches("GoButton"));
    EXPECT_TRUE(reaches("HomeCar"));

    // Through every step of the walk some camera looks at the world.
    MMController& again = menu();
    // The controller is looked up again just above, because mm belongs to the menu that was loaded
    // before the reset.
    ASSERT_TRUE(click("GoButton"));
    // Takes 300 single steps and not one run_for(), so that even one frame with both cameras off
    // fails and reports its number. Checking only at the end would miss a gap in the middle of the
    // transition.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        world.step();
        ASSERT_TRUE(on(again.cameraGarage3d) || on(again.CarCAmera)) << "frame " << frame;
    }
}

TEST_F(FrontEndWalkTest, PromptsComeOneAtATimeAndCoverWhatIsBehindThem) {
    PrefsStore::SetInt(keys::ClaimReward, 0);
    // Passing false keeps open_menu() from closing the daily offer, so the test sees the prompts
    // in the order a player does.
    MMController& mm = open_menu(false);
    world.run_for(1.0);
    auto* daily = mm.Dailyrew->get_component<DailyRewardsPanel>();
    ASSERT_TRUE(panel_open(mm.ClaimReawardPanel));
    EXPECT_FALSE(on(daily->claim_panel)) << "the daily offer waits for the welcome";
    EXPECT_TRUE(reaches("ClaimReward"));
    EXPECT_FALSE(reaches("Play")) << "the welcome panel is modal";

    ASSERT_TRUE(click("ClaimReward"));
    world.run_for(1.0);
    ASSERT_TRUE(on(daily->claim_panel)) << "then the daily offer";
    EXPECT_FALSE(reaches("Play"));
    // Closes the offer without claiming it, which is why the prize still counts as unclaimed in
    // the NextDaily check below.
    ASSERT_TRUE(click("CloseDaily"));
    world.run_for(0.5);
    EXPECT_TRUE(reaches("Play"));
    EXPECT_FALSE(find("NextDaily")->transform().child(0).game_object().active_self())
        << "no wait to label while today's prize is unclaimed";

    // The back key's prompt covers the menu; NO gives it back.
    input->feed_key(Key::Escape, true);
    // A frame runs between key down and key up, so the menu sees the key held for one frame before
    // it is released.
    world.step();
    input->feed_key(Key::Escape, false);
    world.run_for(0.5);
    EXPECT_TRUE(reaches("ExitNo"));
    EXPECT_FALSE(reaches("Play"));
    ASSERT_TRUE(click("ExitNo"));
    world.run_for(0.5);
    EXPECT_TRUE(reaches("Play"));

    // Settings too.
    ASSERT_TRUE(click("SettingsButton"));
    world.run_for(0.5);
    EXPECT_TRUE(reaches("CloseSettings"));
    EXPECT_FALSE(reaches("Play"));
    ASSERT_TRUE(click("CloseSettings"));
    world.run_for(0.5);
    EXPECT_TRUE(reaches("Play"));
}

TEST_F(FrontEndWalkTest, TheWelcomeRewardPaysOnceHoweverFastItIsPressed) {
    PrefsStore::SetInt(keys::ClaimReward, 0);
    PrefsStore::SetInt(keys::Coins, 50);
    MMController& mm = open_menu(false);
    world.run_for(0.5);
    ASSERT_TRUE(click("ClaimReward"));
    // The result is not checked, because the second press may or may not still reach the closing
    // panel. What matters is that it pays nothing.
    click("ClaimReward");  // a double tap while the panel closes
    world.run_for(1.0);
    // 50 coins plus one reward of 1000 make 1050; a second payment would show as 2050.
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 1050);
    EXPECT_EQ(PrefsStore::GetInt(keys::ClaimReward), 1);
    EXPECT_EQ(mm.coinText[0]->text(), "1050");
    EXPECT_FALSE(panel_open(mm.ClaimReawardPanel));
}

// What a player buys in the garage is what the next level drives.
TEST_F(FrontEndWalkTest, TheVehicleBoughtIsTheVehicleDriven) {
    // Exactly the price of vehicle 2, so the purchase must bring the balance to 0.
    PrefsStore::SetInt(keys::Coins, 5000);
    MMController& mm = open_menu();
    ASSERT_TRUE(click("PlayButton"));  // the GARAGE path
    world.run_for(7.5);
    ASSERT_EQ(screens_on(), std::vector<std::string>{"CarSelectPanel"});
    auto* car = world.find_object_of_type<Carselection>();
    ASSERT_TRUE(car);
    EXPECT_TRUE(on(mm.CARSelectedobj)) << "the 3D showcase comes with the garage";
    // Indices into allcharacters start at 0 while object names start at 1, so allcharacters[0]
    // goes with VehicleName1 and allcharacters[1] with VehicleName2.
    EXPECT_TRUE(on(car->allcharacters[0]));
    EXPECT_EQ(find("VehicleName1")->get_component<Text>()->text(), "ROOKIE");

    ASSERT_TRUE(click("CSright"));
    world.run_for(0.5);
    EXPECT_TRUE(on(car->allcharacters[1])) << "the 3D car changes with the carousel";
    EXPECT_FALSE(on(car->allcharacters[0]));
    EXPECT_TRUE(active("VehicleName2"));
    EXPECT_FALSE(active("VehicleName1"));
    EXPECT_EQ(find("Price2")->get_component<Text>()->text(), "5000 COINS");
    EXPECT_FALSE(reaches("GoButton")) << "a locked vehicle cannot be driven";

    ASSERT_TRUE(click("BuyVehicle2"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
    // The second vehicle is stored three ways: keys::Car counts from 1 and holds 0 for owned,
    // keys::Cars counts from 0 and holds 1 for owned, and SelectedCar is the index from 0. A
    // change to one record has to keep the others in step.
    EXPECT_EQ(PrefsStore::GetInt(keys::Car, 2), 0);
    EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 1), 1) << "both records of owned vehicles agree";
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 1);
    EXPECT_EQ(mm.coinText[0]->text(), "0");

    // The first GoButton leaves the vehicles and the second leaves the drivers, where driver 1 is
    // already owned, so no second purchase is needed with 0 coins.
    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.4);
    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.4);
    ASSERT_TRUE(click("Level1"));
    ASSERT_TRUE(click("selectLevel"));
    world.run_for(5.1);
    EXPECT_EQ(world.active_scene().name(), "Gameplay");
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 1);
}

TEST_F(FrontEndWalkTest, TheVehiclePanelHasOneGarage) {
    open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    EXPECT_FALSE(active("Garage")) << "no second vehicle picker";
    EXPECT_FALSE(active("StartLevel_button"));
    EXPECT_TRUE(reaches("GoButton"));
}

// The driver carousel sells at its price and not a coin under; a refusal says so for a while.
TEST_F(FrontEndWalkTest, TheDriverCarouselAtItsPriceAndOneCoinShort) {
    // Tries both sides of the 1000-coin price: 999 must be refused with the balance untouched,
    // 1000 must be accepted and leave 0.
    for (int coins : {999, 1000}) {
        SCOPED_TRACE(coins);
        reset_statics();
        PrefsStore::SetInt(keys::ClaimReward, 1);
        PrefsStore::SetInt(keys::Coins, coins);
        open_menu();
        ASSERT_TRUE(click("Play"));
        world.run_for(4.4);
        ASSERT_TRUE(click("GoButton"));
        world.run_for(4.4);
        ASSERT_TRUE(click("CSright"));
        world.run_for(0.5);
        ASSERT_TRUE(click("BuyDriverRIO"));
        if (coins < 1000) {
            EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 999);
            EXPECT_TRUE(active("NotEnoughCoins"));
            world.run_for(2.1);
            EXPECT_FALSE(active("NotEnoughCoins")) << "the notice goes away";
            EXPECT_FALSE(reaches("GoButton"));
        } else {
            EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
            EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCharacter), 1);
            // The event names the driver counting from 1, while SelectedCharacter holds 1 for the
            // same driver counting from 0.
            EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCharacter-2"), 1);
            EXPECT_TRUE(reaches("GoButton"));
        }
    }
}

// Judges the level pages by where the buttons stand on the 1280-pixel screen, whose middle is x =
// 640. Levels 3, 13 and 23 are the middle columns of pages 1, 2 and 3, so the one at 640 tells
// which page is in view.
class LevelPagesTest : public FrontEndWalkTest {
  protected:
    float level_x(int level) {
        return find("Level" + std::to_string(level))
            ->get_component<RectTransform>()
            ->screen_rect()
            .center()
            .x;
    }
    // Writes the enabled dots as decimal digits: dot 2 alone gives 2, dots 1 and 3 together give
    // 13, none gives 0. Comparing with a single digit therefore also proves that the other dots
    // are off.
    int dot() {
        MMController& mm = menu();
        int shown = 0;
        if (mm.dot1->enabled()) shown = shown * 10 + 1;
        if (mm.dot2->enabled()) shown = shown * 10 + 2;
        if (mm.dot3->enabled()) shown = shown * 10 + 3;
        return shown;
    }
    // Drags from the middle of the scroll view by dx pixels, spread over six frames; -300 moves 50
    // pixels left in each. A negative dx leads to later pages. The three frames after the release
    // let the page settle before the caller measures it.
    void drag_levels(float dx) {
        Vec2 from = find("Scroll View")->get_component<RectTransform>()->screen_rect().center();
        input->feed_mouse_move(from);
        input->feed_mouse_button(0, true);
        world.step();
        for (int i = 1; i <= 6; ++i) {
            input->feed_mouse_move({from.x + dx * i / 6, from.y});
            world.step();
        }
        input->feed_mouse_button(0, false);
        world.step(3);
    }
};

TEST_F(LevelPagesTest, EveryPageLandsCentredWithItsDot) {
    PrefsStore::SetInt(keys::LevelsUnlocked, 30);
    open_menu();
    to_level_panel();
    world.step(2);
    EXPECT_NEAR(level_x(23), 640, 1) << "the newest page, its middle column in the middle";
    EXPECT_EQ(dot(), 3);
    // Starting from page 3, the order 2, 3, 1 makes every choice change the page, so a view that
    // failed to move could not pass.
    for (auto [mode, page, middle] :
         {std::tuple{"ChallengingMode", 2, 13}, std::tuple{"NightMode", 3, 23},
          std::tuple{"EasyMode", 1, 3}}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(click("ModesButton"));
        world.run_for(0.5);
        ASSERT_TRUE(click(mode));
        world.run_for(0.5);
        // The challenging and night modes open a panel of their own first, and its Levels button
        // leads to the pages. EasyMode goes to the pages directly.
        if (page > 1) {
            ASSERT_TRUE(click("Levels"));
            world.run_for(0.2);
        }
        EXPECT_TRUE(on(menu().levelspanel));
        EXPECT_NEAR(level_x(middle), 640, 1);
        EXPECT_EQ(dot(), page);
    }
}

TEST_F(LevelPagesTest, ADragSettlesOnTheNearestPage) {
    open_menu();
    to_level_panel();
    world.step(2);
    // A quarter of a page (320 px) decides: less springs back, more turns the page.
    drag_levels(-300);
    EXPECT_NEAR(level_x(3), 640, 1);
    EXPECT_EQ(dot(), 1);
    drag_levels(-340);
    EXPECT_NEAR(level_x(13), 640, 1);
    EXPECT_EQ(dot(), 2);
    // From page 2, 1000 pixels is still less than one page of 1280, so the view goes on to page 3.
    drag_levels(-1000);
    EXPECT_NEAR(level_x(23), 640, 1);
    EXPECT_EQ(dot(), 3);
    drag_levels(+340);
    EXPECT_NEAR(level_x(13), 640, 1);
}

}  // namespace
}  // namespace sr::test
