/*
 * Works through the menu's exit prompt, its rating prompts, the graphics choice and the web links
 * the way a player would, with the back key and clicks on named buttons. The results are read from
 * panels, stored keys, counted events, the time scale and the list of opened pages. Stored keys
 * are written before open_menu() where the menu should start from them. Most waits are there for a
 * reason: a prompt gets time to open before it is clicked, and delayed closings are checked just
 * before and just after they are due.
 */
#include <gtest/gtest.h>

#include "menu/MenuFixture.h"
#include "menu/Rating.h"
#include "menu/SC_Manager.h"
#include "menu/exit.h"
#include "platform/core/Operations.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/UrlOpener.h"

namespace sr::test {
namespace {

// SetUp only stores a key and does not open the menu, so each test can still prepare ads or stored
// values before it calls open_menu().
class ExitRatingSettingsTest : public MenuFixture {
  protected:
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }
    // Press and release each get a step of their own. Without the release, a second call would
    // look like a key still held and not like a new press.
    void back_key() {
        input->feed_key(Key::Escape, true);
        world.step();
        input->feed_key(Key::Escape, false);
        world.step();
    }
    // Looks the prompt up on each call because it outlives scene changes. It must exist, as the
    // result is used unchecked.
    exit& prompt() { return *world.find_object_of_type<exit>(); }
};

TEST_F(ExitRatingSettingsTest, TheBackKeyOpensTheExitPromptAndAgainClosesIt) {
    use_ads();
    open_menu();
    back_key();
    EXPECT_TRUE(prompt().exitcall);
    EXPECT_TRUE(panel_open(prompt().ExitPanel));
    EXPECT_EQ(Time::time_scale(), 0);
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClicked", "Exit"), 1);
    world.run_for(0.1);
    EXPECT_TRUE(interstitial_asked(AdPlacement::AppExit)) << "the frame after, at time scale 0";
    // Back again answers the prompt: stay, at full speed.
    back_key();
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClicked", "Exit"), 1) << "second press";
    EXPECT_FALSE(prompt().exitcall);
    EXPECT_FALSE(panel_open(prompt().ExitPanel));
    EXPECT_EQ(Time::time_scale(), 1);
    back_key();
    EXPECT_TRUE(panel_open(prompt().ExitPanel)) << "and a third opens it again";

    // The prompt gets 0.4 s to open before its button is clicked, and run_for advances although
    // the time scale is 0.
    world.run_for(0.4);
    ASSERT_TRUE(click("ExitNo"));
    EXPECT_FALSE(prompt().exitcall);
    EXPECT_FALSE(panel_open(prompt().ExitPanel));
    EXPECT_EQ(Time::time_scale(), 1);
    // A second close must be harmless, since the back key and the button both lead to a closed
    // prompt.
    prompt().exitclose();
    EXPECT_FALSE(panel_open(prompt().ExitPanel)) << "a second close does nothing";
}

TEST_F(ExitRatingSettingsTest, TheExitPromptLivesOnInTheNextSceneAndResumesAtFullSpeed) {
    open_menu();
    world.load_scene(2);
    world.step(2);
    Time::set_time_scale(0);  // the game had been paused
    back_key();
    ASSERT_NE(world.find_object_of_type<exit>(), nullptr);
    EXPECT_TRUE(prompt().exitcall);
    world.run_for(0.4);
    ASSERT_TRUE(click("ExitNo"));
    // Closing sets the time scale to 1 outright; the 0 from before the prompt is not brought back.
    EXPECT_EQ(Time::time_scale(), 1);

    // Back in the menu, its copy of the prompt removes itself; the first one stays.
    exit* first = &prompt();
    open_menu();
    EXPECT_EQ(world.find_objects_of_type<exit>().size(), 1u);
    EXPECT_EQ(&prompt(), first);
}

TEST_F(ExitRatingSettingsTest, TheMenuExitButtonsReachBothPrompts) {
    MMController& mm = open_menu();
    ASSERT_TRUE(click("ExitButton"));  // ExitFromMain: the persistent prompt
    EXPECT_TRUE(prompt().exitcall);
    world.run_for(0.4);
    ASSERT_TRUE(click("ExitYes"));
    EXPECT_TRUE(world.quit_requested());

    // This opens the menu's own exitPanel, a different object from the persistent prompt. Its
    // event is "ButtonClick" with "Quit", while the back key logs "ButtonClicked" with "Exit", and
    // the two spellings must stay distinct.
    mm.ExitPopup();
    EXPECT_TRUE(on(mm.exitPanel));
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClick", "Quit"), 1);
}

TEST_F(ExitRatingSettingsTest, TheRatePromptOpensOnEveryFourthPlayedLevel) {
    open_menu();
    SC_Manager& sc = *SC_Manager::SC_Instance;
    for (int i = 1; i <= 3; ++i) {
        // The method is reached through its name as text, so renaming it means changing this
        // string too.
        call_operation(sc, "RateUsPanelEvent");
        EXPECT_EQ(PrefsStore::GetInt(keys::PlayedLevelsCount), i);
        EXPECT_FALSE(on(sc.RPU_Root)) << i;
    }
    call_operation(sc, "RateUsPanelEvent");
    // The fourth call opens the prompt and puts both the stored count and the component's own
    // count back to 0.
    EXPECT_EQ(PrefsStore::GetInt(keys::PlayedLevelsCount), 0);
    EXPECT_EQ(sc.RPU_LevelsPlayed, 0);
    EXPECT_TRUE(on(sc.RPU_Root));
    EXPECT_TRUE(panel_open(sc.RPU_Panel));

    world.run_for(0.4);
    ASSERT_TRUE(click("RPU_NotNowButton"));
    // Once one answer is given the other button is switched off, so that the prompt cannot be
    // answered twice while it closes.
    EXPECT_FALSE(interactable("RPU_RateButton"));
    EXPECT_FALSE(PrefsStore::GetBool(keys::isShowRateUs));
    // The prompt goes away about 1 s after the answer: still there at 0.95 s, gone at 1.05 s.
    world.run_for(0.95);
    EXPECT_TRUE(on(sc.RPU_Root));
    world.run_for(0.1);
    EXPECT_FALSE(on(sc.RPU_Root));

    // Answered: the counter runs on, the prompt stays away.
    for (int i = 0; i < 4; ++i) call_operation(sc, "RateUsPanelEvent");
    EXPECT_EQ(PrefsStore::GetInt(keys::PlayedLevelsCount), 0);
    EXPECT_FALSE(on(sc.RPU_Root));
}

TEST_F(ExitRatingSettingsTest, RatingFromThePromptOpensTheStorePage) {
    open_menu();
    SC_Manager& sc = *SC_Manager::SC_Instance;
    // With three levels already stored, the single call below is the fourth and opens the prompt.
    PrefsStore::SetInt(keys::PlayedLevelsCount, 3);
    sc.RateUsPanelEvent();
    world.run_for(0.4);
    ASSERT_TRUE(click("RPU_RateButton"));
    world.run_for(1.05);
    EXPECT_FALSE(on(sc.RPU_Root));
    // Either the button works again or it is hidden with the rest of the prompt, in which case its
    // state does not matter.
    EXPECT_TRUE(interactable("RPU_RateButton") || !active("RPU_RateButton"));
    auto& opened = world.service<UrlOpener>()->opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Application::links().store_page);
    EXPECT_EQ(event_count("MainMenuEvents", "ButtonClick", "RateUs"), 1);
}

TEST_F(ExitRatingSettingsTest, ThreeStarsAskForFeedbackAndFourStarsSayThanks) {
    open_menu();
    Rating& rating = *world.find_object_of_type<Rating>();
    struct Case {
        const char* star;
        int lit;
    };
    for (Case c : {Case{"Star3", 3}, Case{"Star4", 4}}) {
        SCOPED_TRACE(c.star);
        rating.enjoyingPanel->set_active(true);
        world.step();
        ASSERT_TRUE(click(c.star));
        // Stars light from index 0 up to the one clicked: Star3 lights 0, 1 and 2 and leaves 3 and
        // 4 dark.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rating.star_Img[i]->active_self(), i < c.lit) << i;
        // The answer comes 1 s after the click, so nothing may show at 0.9 s and the right panel
        // must show at 1.1 s.
        world.run_for(0.9);
        EXPECT_FALSE(on(rating.feedpanel));
        EXPECT_FALSE(on(rating.thankuPanel));
        world.run_for(0.2);
        // More than three stars swaps the star panel for the thanks. Three put the feedback panel
        // over it, and both close within another second.
        if (c.lit > 3) {
            EXPECT_TRUE(on(rating.thankuPanel));
            EXPECT_FALSE(on(rating.enjoyingPanel));
        } else {
            EXPECT_TRUE(on(rating.feedpanel));
            EXPECT_TRUE(on(rating.enjoyingPanel));
            world.run_for(1.0);
            EXPECT_FALSE(on(rating.feedpanel));
            EXPECT_FALSE(on(rating.enjoyingPanel));
        }
        rating.thankuPanel->set_active(false);
    }
    // 9 is beyond the five stars, so the method must stop at the end of star_Img.
    rating.Star_Rate_Work(9);  // beyond the stars: all of them lit
    for (auto& s : rating.star_Img) EXPECT_TRUE(s->active_self());
}

TEST_F(ExitRatingSettingsTest, GraphicsButtonsStoreAndShowTheChoice) {
    MMController& mm = open_menu();
    // The button of the current choice is the one that cannot be pressed, so interactable() also
    // tells which quality is selected.
    EXPECT_FALSE(mm.highQ->interactable()) << "high is the stored default";
    EXPECT_TRUE(mm.lowQ->interactable());
    ASSERT_TRUE(click("SettingsButton"));
    world.run_for(0.4);
    ASSERT_TRUE(click("lowQ"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Graphics), 0);
    EXPECT_FALSE(mm.lowQ->interactable());
    ASSERT_TRUE(click("highQ"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Graphics), 1);
    EXPECT_TRUE(mm.lowQ->interactable());
    EXPECT_FALSE(mm.highQ->interactable());

    // The clicks above left 1, which equals the default. Storing 0 first means that the reopened
    // menu can show low only by reading the key.
    PrefsStore::SetInt(keys::Graphics, 0);
    MMController& again = open_menu();
    EXPECT_FALSE(again.lowQ->interactable()) << "the next start shows the stored low";
    EXPECT_TRUE(again.highQ->interactable());
}

TEST_F(ExitRatingSettingsTest, LinksOpenOnlyWebAddresses) {
    MMController& mm = open_menu();
    struct Case {
        const char* button;
        // A pointer to member lets each row name the page it expects, which is then looked up in
        // the opener's current links. A null event means that none is checked.
        std::string Links::*page;
        const char* event;
    };
    const Case cases[] = {
        {"RateStore", &Links::store_page, "RateUs"},  // on the star panel RATE US opens
        {"MoreButton", &Links::developer_page, "MoreApps"},
        {"Tundrafox", &Links::tundrafox_page, nullptr},
        {"Brixhollow", &Links::brixhollow_page, nullptr},
    };
    UrlOpener& opener = world.service_or_add<UrlOpener>();
    for (const Case& c : cases) {
        // RateStore sits on the star panel, so RateButton has to open that panel first.
        if (c.page == &Links::store_page) {
            ASSERT_TRUE(click("RateButton"));
        }
        // Counted before every click, so that a button which opens nothing, or two pages, fails.
        std::size_t before = opener.opened().size();
        ASSERT_TRUE(click(c.button)) << c.button;
        ASSERT_EQ(opener.opened().size(), before + 1) << c.button;
        EXPECT_EQ(opener.opened().back(), opener.links().*c.page);
        if (c.event) {
            EXPECT_EQ(event_count("MainMenuEvents", "ButtonClick", c.event), 1);
        }
    }
    EXPECT_FALSE(PrefsStore::GetBool(keys::isShowRateUs)) << "rating answers the prompt";
    mm.PrivacyPolicy();
    EXPECT_EQ(opener.opened().back(), opener.links().privacy_policy);

    // Only the privacy address changes in this copy. The same call opened a page a moment ago, so
    // if nothing opens now, the address is the reason.
    Links bad = opener.links();
    bad.privacy_policy = "file:///etc/passwd";
    opener.set_links(bad);
    std::size_t before = opener.opened().size();
    mm.PrivacyPolicy();
    EXPECT_EQ(opener.opened().size(), before) << "not a web address";
}

}  // namespace
}  // namespace sr::test
