/*
 * Checks what the menu pays out and when: the welcome reward, rewarded videos, daily prizes and
 * the unlocking of one more level. Tests seed the preference store, open a menu that reads it,
 * press buttons and then compare the stored values with the labels on screen. Coins live in the
 * store, which outlasts a menu, so several tests open a second menu or leave the first to show
 * that nothing is paid twice or too late. The ad service is absent unless a test asks for it,
 * which gives the failure paths.
 */
#include <gtest/gtest.h>

#include "menu/DailyPrizeHandler.h"
#include "menu/MenuFixture.h"
#include "platform/sdk/DailyRewards.h"
#include "platform/sdk/DailyRewardsPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

// Unlike the navigation tests, this class does not mark the welcome reward as claimed. A test that
// needs the menu free of that panel stores the flag itself before opening the menu.
class MenuRewardsTest : public MenuFixture {
  protected:
    // Gathers the text of each coin label, so a test can require that all of them show the same
    // total and none is left stale.
    std::vector<std::string> coin_texts(MMController& mm) {
        std::vector<std::string> out;
        for (auto& t : mm.coinText) out.push_back(t->text());
        return out;
    }
};

TEST_F(MenuRewardsTest, TheWelcomeRewardPaysOnceAndStaysClosedAfterwards) {
    MMController& mm = open_menu();
    EXPECT_TRUE(panel_open(mm.ClaimReawardPanel));
    // Guards the loops over the labels, which would pass without checking anything if the list
    // were empty.
    ASSERT_GE(mm.coinText.size(), 3u);
    ASSERT_TRUE(click("ClaimReward"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 1000);
    EXPECT_EQ(PrefsStore::GetInt(keys::ClaimReward), 1);
    for (const std::string& t : coin_texts(mm)) EXPECT_EQ(t, "1000");
    EXPECT_FALSE(panel_open(mm.ClaimReawardPanel));

    MMController& again = open_menu();
    EXPECT_FALSE(panel_open(again.ClaimReawardPanel));
    EXPECT_FALSE(click("ClaimReward")) << "the closed panel offers nothing to press";
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 1000);
    for (const std::string& t : coin_texts(again)) EXPECT_EQ(t, "1000");
}

// Each video pays 200, so three give 600. The 0.8 s run outlasts the 0.5 given to the ad service,
// which lets a video finish before the next press.
TEST_F(MenuRewardsTest, ThreeCompletedVideosPaySixHundred) {
    use_ads(0.5);
    PrefsStore::SetInt(keys::ClaimReward, 1);
    MMController& mm = open_menu();
    for (int i = 0; i < 3; ++i) {
        world.run_for(0.3);  // the next video loads
        ASSERT_TRUE(click("RewardedVideo")) << i;
        world.run_for(0.8);  // watched to the end
    }
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 600);
    EXPECT_EQ(mm.coinText[0]->text(), "600");
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClick", "WatchVideo"), 3);
}

// With no video to show, the press swaps the video button for a popup and logs a failure; the
// coins stay at 0.
TEST_F(MenuRewardsTest, NoVideoShowsThePopupAndPaysNothing) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    MMController& mm = open_menu();  // no ad service in this run
    ASSERT_TRUE(click("RewardedVideo"));
    EXPECT_TRUE(on(mm.video_popup));
    EXPECT_FALSE(on(mm.RewardedVideo));
    EXPECT_EQ(event_count("MainMenuEvents", "AllCoins2xClicked", "AdFailed"), 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
}

TEST_F(MenuRewardsTest, AVideoEndingAfterTheMenuWasLeftPaysNothing) {
    use_ads(2.0);
    PrefsStore::SetInt(keys::ClaimReward, 1);
    open_menu();
    world.run_for(0.3);
    ASSERT_TRUE(click("RewardedVideo"));
    // The menu is left while the video is still running. The 2.5 s that follow pass its end at
    // 2.0, so a payment made without the menu would show up in the coins.
    world.load_scene(2);
    world.run_for(2.5);
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
}

// Loads the menu scene directly and twice, to show that the panel returns on a later start. It
// must appear between 0.8 and 0.9 s, and menu() is looked up at each check because a new load
// brings a new controller.
TEST_F(MenuRewardsTest, TheDailyPanelComesUpAfterEveryMenuStart) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    register_scenes();
    for (int start = 0; start < 2; ++start) {
        MMController::DirectLS = true;
        world.load_scene(1);
        world.step();
        double t0 = now();
        run_until(t0, 0.8);
        EXPECT_FALSE(on(menu().Dailyrew)) << start;
        run_until(t0, 0.9);
        EXPECT_TRUE(on(menu().Dailyrew)) << start;
    }
}

TEST_F(MenuRewardsTest, ADailyPrizeOfCoinsPaysAndOneWithoutAnAmountOnlyShows) {
    struct Case {
        int amount;
        const char* unit;
        const char* text;
        int coins;
    };
    // The balance starts at 50, so 100 coins give 150 and 1 coin gives 51. An amount of 0 drops
    // the number from the text and leaves 50.
    const Case cases[] = {
        {100, "Coins", "You got 100 Coins!", 150},
        {1, "Coin", "You got 1 Coin!", 51},
        {0, "Golden Badge", "You got Golden Badge!", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Statics such as the current menu controller outlive a world, so they are cleared before
        // each fresh one and again at the end of the pass.
        reset_statics();
        World fresh;
        fresh.add_service<Input>();
        UiSystem& fresh_ui = fresh.add_service<UiSystem>();
        fresh.add_service<AnalyticsSdk>();
        DailyRewardSettings s;
        // A schedule of one entry makes the case's prize the one that is claimed. The last field
        // is the sprite name expected on the prize image below.
        s.schedule = {{1, c.amount, c.unit, "prize"}};
        fresh.add_service<DailyRewards>(s);
        PrefsStore::SetInt(keys::ClaimReward, 1);
        PrefsStore::SetInt(keys::Coins, 50);
        fresh.add_scene("MainMenu", [](World& w, Scene&) { build_main_menu(w); });
        MMController::DirectLS = true;
        fresh.load_scene(0);
        // Long enough for the daily panel, which comes up within 0.9 s of a menu start.
        fresh.run_for(1.5);
        ui = &fresh_ui;
        input = fresh.service<Input>();
        GameObject* claim = fresh.find("ClaimDaily");
        ASSERT_NE(claim, nullptr);
        Vec2 p = claim->get_component<RectTransform>()->screen_rect().center();
        EXPECT_EQ(fresh_ui.hit_test(p), claim->get_component<Button>());
        // The press is fed by hand into this world's input. Down and up go into separate steps, so
        // the button sees a press in one frame and its release in the next.
        input->feed_mouse_move(p);
        input->feed_mouse_button(0, true);
        fresh.step();
        input->feed_mouse_button(0, false);
        fresh.step();

        MMController& menu = *fresh.find_object_of_type<MMController>();
        DailyRewardsPanel& rewards = *menu.Dailyrew->get_component<DailyRewardsPanel>();
        EXPECT_TRUE(rewards.prize_panel->active_self());
        EXPECT_EQ(rewards.prize_image->get_component<Image>()->sprite, "prize");
        EXPECT_EQ(rewards.prize_text->get_component<Text>()->text(), c.text);
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), c.coins);
        MMController& mm = *fresh.find_object_of_type<MMController>();
        EXPECT_EQ(mm.coinText[0]->text(), std::to_string(c.coins));
        if (c.amount >= 1) {
            EXPECT_EQ(rewards.coin_text->get_component<Text>()->text(), std::to_string(c.coins));
        }
        reset_statics();
    }
}

TEST_F(MenuRewardsTest, OnceTodaysPrizeIsClaimedTheNextStartOnlyShowsTheWait) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    // Passing false leaves the daily panel up, so its claim button can be pressed straight away.
    MMController& mm = open_menu(false);
    ASSERT_TRUE(click("ClaimDaily"));
    EXPECT_GT(PrefsStore::GetInt(keys::Coins), 0);
    ASSERT_TRUE(click("PrizeOk"));

    // On the second start the panel object is active but its claim part is hidden, and just the
    // countdown shows. Play must still take a press, so the panel may not block the menu beneath
    // it.
    MMController& again = open_menu(false);
    auto& views = *again.Dailyrew->get_component<DailyRewardsPanel>();
    EXPECT_TRUE(on(again.Dailyrew));
    EXPECT_FALSE(on(views.claim_panel));
    EXPECT_FALSE(views.countdown_text->text().empty());
    EXPECT_TRUE(find("NextDaily")->transform().child(0).game_object().active_self())
        << "the wait is labelled";
    EXPECT_FALSE(active("ClaimDaily"));
    EXPECT_TRUE(click("Play")) << "nothing covers the menu";
    (void)mm;
}

// The handler is installed on the service directly and no menu scene is loaded. The 70 coins must
// therefore reach the store without a controller or labels to update.
TEST_F(MenuRewardsTest, ADailyPrizeWithNoMenuLoadedStillPays) {
    DailyRewardSettings s;
    s.schedule = {{1, 70, "Coins", "coins"}};
    DailyRewards& rewards = world.add_service<DailyRewards>(s);
    DailyPrizeHandler::install(rewards);
    ASSERT_TRUE(rewards.claim());
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 70);
}

// UNLOCK NEXT pays out only for a rewarded video watched to the end.
TEST_F(MenuRewardsTest, UnlockNextOpensOneMoreLevelForACompletedVideoUpToTheLast) {
    struct Case {
        int unlocked;
        int after;
    };
    use_ads(0.5);
    // The cases cover the middle and the limit: 5 becomes 6, 29 becomes 30, and 30 stays 30
    // because there is no later level to open.
    for (Case c : {Case{5, 6}, Case{29, 30}, Case{30, 30}}) {
        SCOPED_TRACE(c.unlocked);
        PrefsStore::SetInt(keys::ClaimReward, 1);
        PrefsStore::SetInt(keys::LevelsUnlocked, c.unlocked);
        MMController& mm = open_menu();
        world.run_for(0.3);  // a video is loaded
        // Switches the panels directly instead of walking through the garage, which keeps the
        // forward waits and their interstitials out of this test.
        mm.levelspanel->set_active(true);
        mm.MMPanel->set_active(false);
        world.run_for(0.1);
        ASSERT_TRUE(click("UnlockNext"));
        EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), c.unlocked) << "not before the video";
        world.run_for(0.8);  // watched to the end
        EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), c.after);
        EXPECT_EQ(mm.LevelsUnlocked, c.after);
        // Levels count from 1 and the list from 0, so level 6 is entry 5. All thirty are checked,
        // which also catches a level opened too far or one locked by mistake.
        for (int level = 1; level <= 30; ++level)
            EXPECT_EQ(mm.allLevels[level - 1]->get_component<Button>()->interactable(),
                      level <= c.after)
                << level;
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0) << "the level is the whole reward";
    }
}

TEST_F(MenuRewardsTest, UnlockNextWithNoVideoOpensNothing) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    PrefsStore::SetInt(keys::LevelsUnlocked, 5);
    MMController& mm = open_menu();
    mm.levelspanel->set_active(true);
    mm.MMPanel->set_active(false);
    world.run_for(0.1);
    ASSERT_TRUE(click("UnlockNext"));
    world.run_for(1.0);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 5);
    EXPECT_TRUE(on(mm.video_popup));
    // Entry 5 is level 6, the first one still locked when five are open.
    EXPECT_FALSE(mm.allLevels[5]->get_component<Button>()->interactable());
}

}  // namespace
}  // namespace sr::test
