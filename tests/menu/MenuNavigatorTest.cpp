/*
 * Drives the main menu through simulated presses and steps a simulated world in seconds, then
 * checks which panels, cameras, scenes and analytics events result. Timings are bracketed: a check
 * just before a deadline shows that nothing has changed yet, and one just after shows that it has,
 * as with 1.95 and 2.05 around two seconds. Tests open the menu first, since the controller it
 * returns holds the panel references they inspect. Presses go through the fixture's click, whose
 * result is asserted, so a covered or locked button fails at the press. Further waits let the fade
 * clear before the next press.
 */
#include <gtest/gtest.h>

#include "menu/MainMenuController.h"
#include "menu/MenuFixture.h"
#include "platform/core/Operations.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace sr::test {
namespace {

// Shares one precondition among the navigation tests: the welcome reward already counts as
// claimed. A menu started without that flag opens its claim panel, and these tests have no step
// that closes it.
class MenuNavigatorTest : public MenuFixture {
  protected:
    // Stored before a test body opens the menu, because the menu decides at its start whether to
    // show the claim panel.
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }
};

// The slow Play path, with and without the ad service: the waits are the same.
class PlayButtonTimeline : public MenuNavigatorTest, public ::testing::WithParamInterface<bool> {};

// PlayButton takes a slower route than Play. The loading screen replaces the main panel at 2 s,
// the interstitial is asked at 4 s and the vehicles appear at 7 s. The run without ads must keep
// the same panel times, so the waits cannot hang on an ad answering.
TEST_P(PlayButtonTimeline, LoadingAtTwoInterstitialAtFourVehiclesAtSeven) {
    if (GetParam()) use_ads();
    MMController& mm = open_menu();
    ASSERT_TRUE(click("PlayButton"));
    double t0 = now();
    // The ad record is compared in unscaled time, so a second origin is read here beside t0, which
    // serves run_until.
    double real0 = world.time().unscaled_time;
    run_until(t0, 1.95);
    EXPECT_FALSE(on(mm.loading));
    EXPECT_TRUE(on(mm.MMPanel));
    run_until(t0, 2.05);
    EXPECT_TRUE(on(mm.loading));
    EXPECT_FALSE(on(mm.MMPanel));
    run_until(t0, 3.95);
    EXPECT_FALSE(interstitial_asked(AdPlacement::MidScene1));
    run_until(t0, 6.95);
    if (GetParam()) {
        // The check comes at 6.95 s but still proves the moment, because the record carries the
        // time of the request: it minus real0 must lie within 3.95 to 4.05.
        auto asked = interstitial_asked(AdPlacement::MidScene1);
        ASSERT_TRUE(asked);
        EXPECT_NEAR(*asked - real0, 4.0, 0.05);
    }
    EXPECT_FALSE(on(mm.CarSelectPanel));
    run_until(t0, 7.05);
    EXPECT_TRUE(on(mm.CarSelectPanel));
    EXPECT_FALSE(on(mm.loading));
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClick", "Play"), 1);
    // A negative index means the event was not logged. The second search is given this index and
    // must land beyond it, which fixes the order: CharacterSelect first, PlayButton after.
    int select = event_index("LevelDesignEvents", "ButtonClick", "CharacterSelect");
    ASSERT_GE(select, 0);
    EXPECT_GT(event_index("MainMenuEvents", "ButtonClicked", "PlayButton", select), select);
    world.run_for(0.5);
    EXPECT_FALSE(panel_open(mm.FadePanel)) << "the fade toggles in pairs and ends uncovered";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAds, PlayButtonTimeline, ::testing::Bool());

class LoadingLevelTimeline : public MenuNavigatorTest,
                             public ::testing::WithParamInterface<bool> {};

// Start waits five seconds before the scene changes. The LevelSelection event is still absent at
// 4.95 s and counted once at 5.05 s, so it belongs to the load and not to the press.
TEST_P(LoadingLevelTimeline, TheChosenLevelLoadsFiveSecondsAfterStart) {
    if (GetParam()) use_ads();
    open_menu();
    to_level_panel();
    ASSERT_TRUE(click("Level1"));
    ASSERT_TRUE(click("selectLevel"));
    double t0 = now();
    run_until(t0, 4.95);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClicked", "LevelSelection"), 0);
    if (GetParam()) {
        EXPECT_TRUE(interstitial_asked(AdPlacement::Gameplay));
    }
    run_until(t0, 5.05);
    EXPECT_EQ(world.active_scene().name(), "Gameplay");
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClicked", "LevelSelection"), 1);
    // The choice has to outlive the menu scene, so it is checked in the stored preferences and in
    // a static member, not on a panel. The car and driver were left untouched on the way and stay
    // at index 0.
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 1);
    EXPECT_EQ(MMController::currentLevel, 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 0);
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCharacter), 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAds, LoadingLevelTimeline, ::testing::Bool());

// Follows the quick route from Play to the levels. Each forward press needs four seconds, hence
// 4.05, and then 0.35 more before the next button can be pressed.
TEST_F(MenuNavigatorTest, PlayWalksTheGarageAndDriverPanelsWithTheirEvents) {
    MMController& mm = open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.05);
    EXPECT_TRUE(on(mm.CarSelectPanel));
    EXPECT_TRUE(on(mm.CARSelectedobj));
    EXPECT_TRUE(on(mm.CarCAmera));
    EXPECT_FALSE(on(mm.cameraGarage3d));
    EXPECT_EQ(event_count("LevelDesignEvents", "ButtonClick", "CarSelect"), 1);
    world.run_for(0.35);  // the fade has uncovered the panel
    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.05);
    EXPECT_TRUE(on(mm.characterpanel));
    EXPECT_FALSE(on(mm.CarSelectPanel));
    EXPECT_FALSE(on(mm.CARSelectedobj));
    world.run_for(0.35);
    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.05);
    EXPECT_TRUE(on(mm.levelspanel));
    EXPECT_EQ(event_count("LevelDesignEvents", "ButtonClick", "LevelSelection"), 2);
}

// The start button is unlocked by hand so that the press really reaches the controller. This tests
// the controller's own refusal at level index 0, not the button's lock.
TEST_F(MenuNavigatorTest, StartWithNoLevelChosenDoesNothing) {
    MMController& mm = open_menu();
    to_level_panel();
    // Even a start button that lets the press through starts nothing without a level.
    mm.selectLevel->get_component<Button>()->set_interactable(true);
    ASSERT_TRUE(click("selectLevel"));
    // Six seconds outlast the five that a real start takes, so a late load would be caught.
    world.run_for(6);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
    EXPECT_FALSE(on(mm.loading));
    EXPECT_EQ(mm.level_index(), 0);
}

// Going back locks the start button but does not clear the level index. Calling Startlevel by name
// bypasses the locked button and shows that the kept level 1 can still be loaded.
TEST_F(MenuNavigatorTest, BackFromLevelsLocksStartButKeepsTheChosenLevel) {
    MMController& mm = open_menu();
    to_level_panel();
    ASSERT_TRUE(click("Level1"));
    ASSERT_TRUE(click("BackLevels"));
    world.run_for(1.05);
    EXPECT_TRUE(on(mm.characterpanel));
    EXPECT_FALSE(on(mm.levelspanel));
    EXPECT_FALSE(mm.selectLevel->get_component<Button>()->interactable());
    EXPECT_EQ(mm.level_index(), 1);
    call_operation(mm, "Startlevel");
    world.run_for(5.1);
    EXPECT_EQ(world.active_scene().name(), "Gameplay");
}

TEST_F(MenuNavigatorTest, EveryBackPathReturnsOnePanelAfterOneSecond) {
    MMController& mm = open_menu();
    to_level_panel();
    struct Step {
        const char* button;
        Ref<GameObject> from;
        Ref<GameObject> to;
        const char* event;
    };
    // The order matters: each row's destination is the next row's origin, beginning at the level
    // panel where to_level_panel ends.
    const Step steps[] = {
        {"BackLevels", mm.levelspanel, mm.characterpanel, "Back_LevelSelection"},
        {"BackChar", mm.characterpanel, mm.CarSelectPanel, "Back_CharacterSelection"},
        {"BackCar", mm.CarSelectPanel, mm.MMPanel, "Back_CarSelection"},
    };
    for (const Step& s : steps) {
        world.run_for(0.5);
        ASSERT_TRUE(click(s.button)) << s.button;
        EXPECT_EQ(event_count("LevelDesignEvents", "ButtonClick", s.event), 1) << s.button;
        // 0.9 s and the 0.15 s below add up to 1.05, so the panel change must fall between those
        // two points, around one second.
        world.run_for(0.9);
        EXPECT_TRUE(on(s.from)) << s.button << " still shows its panel before the second";
        world.run_for(0.15);
        EXPECT_FALSE(on(s.from)) << s.button;
        EXPECT_TRUE(on(s.to)) << s.button;
    }
    // Returning to the main panel also swaps the cameras back, the reverse of what the forward
    // walk finds on the vehicle panel.
    EXPECT_TRUE(on(mm.cameraGarage3d));
    EXPECT_FALSE(on(mm.CarCAmera));
}

// No time is run between the press and the checks, so a switch that waited for a fade, as the Back
// buttons' one-second change does, would fail here.
TEST_F(MenuNavigatorTest, HomeSwitchesPanelsInTheSameFrameWithoutFading) {
    MMController& mm = open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    ASSERT_TRUE(click("HomeCar"));
    EXPECT_TRUE(on(mm.MMPanel));
    EXPECT_FALSE(on(mm.CarSelectPanel));
    EXPECT_FALSE(panel_open(mm.FadePanel));
}

TEST_F(MenuNavigatorTest, TheStuntArenaLoadsFromTheVehiclePanelAndFromTheModes) {
    MMController& mm = open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    ASSERT_TRUE(click("StuntStart"));
    double t0 = now();
    run_until(t0, 1.95);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
    run_until(t0, 2.05);
    EXPECT_EQ(world.active_scene().name(), "Stunt") << "no mode needs choosing first";

    // Through the modes: the arena's button leads to the vehicles, then starts it.
    MMController& again = open_menu();
    to_level_panel();
    ASSERT_TRUE(click("ModesButton"));
    world.run_for(0.5);
    ASSERT_TRUE(click("StuntMode"));
    world.run_for(1.05);
    EXPECT_EQ(again.level_to_load(), "Stunt");
    EXPECT_FALSE(on(again.modesSelection));
    EXPECT_TRUE(on(again.CarSelectPanel));
    world.run_for(0.35);
    ASSERT_TRUE(click("StuntStart"));
    // The origin is taken again because the two-second wait counts from this press, not from the
    // first arena start.
    t0 = now();
    run_until(t0, 2.05);
    EXPECT_EQ(world.active_scene().name(), "Stunt");
    (void)mm;
}

// The operation is called by name, since no button leads to it from here. Three seconds are longer
// than the two an arena load takes.
TEST_F(MenuNavigatorTest, StartStuntLevelWithNoSceneChosenStaysInTheMenu) {
    MMController& mm = open_menu();
    call_operation(mm, "StartStuntLevel");
    world.run_for(3);
    EXPECT_EQ(world.active_scene().name(), "MainMenu");
    EXPECT_FALSE(on(mm.loading));
}

// Items close one after another by their own delays. At 0.07 s the first, with 0.05, has closed
// while the last is still open; by 0.57 s the last has closed too.
TEST_F(MenuNavigatorTest, ItemsAnimateInTheStaggerOfTheirDelays) {
    MMController& mm = open_menu();
    ASSERT_TRUE(click("Play"));  // the main-menu items animate out
    auto item_open = [&](std::size_t i) { return panel_open(mm.MMItems.at(i)); };
    EXPECT_TRUE(item_open(0));
    world.run_for(0.07);
    EXPECT_FALSE(item_open(0)) << "delay 0.05";
    EXPECT_TRUE(item_open(mm.MMItems.size() - 1)) << "the last item waits longest";
    world.run_for(0.5);
    EXPECT_FALSE(item_open(mm.MMItems.size() - 1));
}

TEST_F(MenuNavigatorTest, TheMenuStartSetsTheBannerVolumeAndTimeScale) {
    use_ads();
    // Set to zero before the menu opens, so the value 1 found afterwards must come from the menu's
    // start.
    Time::set_time_scale(0);
    MMController& mm = open_menu();
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_EQ(MMController::MMC.get(), &mm);
    ASSERT_FALSE(ads->visible_banners().empty());
    EXPECT_EQ(ads->visible_banners().front().placement, to_int(AdPlacement::MainMenu));
}

}  // namespace
}  // namespace sr::test

namespace sr::test {
namespace {

// The same anchored layout on a phone held upright: every main-menu button is on the
// screen and takes its press.
TEST_F(MenuNavigatorTest, TheMainMenuWorksOnAPortraitScreen) {
    // The size is set before the menu opens, so the menu starts out on a 720 by 1280 screen.
    world.service_or_add<Display>().set_actual_size(720, 1280);
    MMController& mm = open_menu();
    for (const Ref<GameObject>& item : mm.MMItems) {
        Rect r = item->get_component<RectTransform>()->screen_rect();
        EXPECT_GE(r.x, 0) << item->name();
        EXPECT_LE(r.x_max(), 720) << item->name();
        EXPECT_GE(r.y, 0) << item->name();
        EXPECT_LE(r.y_max(), 1280) << item->name();
        // Hitting the button itself at its centre proves that no other element lies over it there.
        EXPECT_EQ(ui->hit_test(r.center()), item->get_component<Button>()) << item->name();
    }
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    EXPECT_TRUE(on(mm.CarSelectPanel));
    EXPECT_TRUE(click("GoButton"));
}

TEST_F(MenuNavigatorTest, TheSmallMenuHelperPlaysItsPanelsAndShowsLoading) {
    MMController& mm = open_menu();
    auto& helper = *mm.get_component<MainMenuController>();
    GameObject& panel = world.create_object("LSPanelItem");
    panel.add_component<PanelAnimation>();
    // Replaces the helper's list with one panel made here, so the result depends on BackToMM alone
    // and not on the menu's own panels.
    helper.LSPanel = {Ref<GameObject>(panel)};
    helper.BackToMM();
    EXPECT_TRUE(panel.get_component<PanelAnimation>()->is_open());
    helper.LoadLevel();
    EXPECT_TRUE(on(mm.loading));
    EXPECT_EQ(world.active_scene().name(), "MainMenu") << "it loads no scene";
}

}  // namespace
}  // namespace sr::test

namespace sr::test {
namespace {

// Each forward step: the next screen four seconds after the press and not before, with its
// interstitial asked one second in.
TEST_F(MenuNavigatorTest, EachForwardStepShowsItsScreenAtFourSecondsWithItsInterstitialAtOne) {
    use_ads();
    MMController& mm = open_menu();
    struct Step {
        const char* button;
        Ref<GameObject> MMController::*from;
        Ref<GameObject> MMController::*to;
        AdPlacement ad;
    };
    // Member pointers name the panels, and mm.*s.to reads them from the controller at each check.
    // GoButton appears twice because both panels have a button of that name; the panel reached by
    // the previous row decides which one is meant.
    const Step steps[] = {
        {"Play", &MMController::MMPanel, &MMController::CarSelectPanel, AdPlacement::MidScene1},
        {"GoButton", &MMController::CarSelectPanel, &MMController::characterpanel,
         AdPlacement::MidScene2},
        {"GoButton", &MMController::characterpanel, &MMController::levelspanel,
         AdPlacement::SelectionScene},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        // Requests from an earlier step are dropped, so the one found below belongs to this press.
        ads->clear_records();
        ASSERT_TRUE(click(s.button));
        double t0 = now();
        double real0 = world.time().unscaled_time;
        run_until(t0, 0.95);
        EXPECT_FALSE(interstitial_asked(s.ad));
        run_until(t0, 1.05);
        auto asked = interstitial_asked(s.ad);
        ASSERT_TRUE(asked);
        EXPECT_NEAR(*asked - real0, 1.0, 0.05);
        run_until(t0, 3.95);
        EXPECT_FALSE(on(mm.*s.to));
        EXPECT_TRUE(on(mm.loading));
        run_until(t0, 4.05);
        EXPECT_TRUE(on(mm.*s.to));
        EXPECT_FALSE(on(mm.*s.from));
        EXPECT_FALSE(on(mm.loading));
        // Lets the fade uncover the new screen; without it the next row's press could be blocked.
        world.run_for(0.4);
    }
}

}  // namespace
}  // namespace sr::test
