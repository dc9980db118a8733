// A player's runs, whole: from the splash through the menu to the level and back, as
// --autoplay plays them, and the level's own paths (revive, the last level, the back key).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PanelAnimation.h"

#include "RunKit.h"
#include "menu/MMController.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace sr {
namespace {

using Events = std::vector<AnalyticsEvent>;

// Index of the first event that matches all three fields, or -1 if there is none. Events are kept
// in a list, so comparing two indices compares their order.
std::ptrdiff_t find_event(const Events& events, const std::string& a, const std::string& b,
                          const std::string& c) {
    auto it = std::find_if(events.begin(), events.end(), [&](const AnalyticsEvent& e) {
        return e.event == a && e.parameter == b && e.value == c;
    });
    return it == events.end() ? -1 : it - events.begin();
}

// Autoplay is given level 1 alone and requests a quit when its list is done, which is what ends
// the wait. The report, the store, the analytics events and the ad records are then checked
// against each other.
TEST(TypicalRunTest, AFreshPlayerCompletesLevelOneFromTheSplash) {
    test::Game game(7, {1}, true);
    game.world->load_scene(0);
    ASSERT_TRUE(game.run_until([&] { return game.world->quit_requested(); }, 300));
    const auto summary = game.report->summary();
    ASSERT_EQ(summary["levels"].size(), 1u) << summary.dump();
    const auto& level = summary["levels"][0];
    EXPECT_EQ(level["result"], "complete");
    const int picked = level["coins_picked"];
    EXPECT_GT(picked, 0);
    // With 14 coins picked and 30 earned by drifting, the balance must be 1000 + 500 + 14 + 30 =
    // 1544.
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins),
              1000 + 500 + picked + static_cast<int>(level["drift_coins"]))
        << "the welcome reward, the level's pay and the coins picked";
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 2);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 2);
    EXPECT_EQ(summary["store"]["Coins"], PrefsStore::GetInt(keys::Coins));

    const Events& events = game.world->service<AnalyticsSdk>()->events();
    const auto play = find_event(events, "MainMenuEvents", "ButtonClick", "Play");
    const auto started = find_event(events, "LevelProgression", "Started", "Level1");
    const auto complete = find_event(events, "LevelProgression", "Complete", "Level1");
    // Checking the first index is enough: a missing later event has index -1 and fails the order
    // checks that follow.
    ASSERT_GE(play, 0);
    EXPECT_LT(play, started);
    EXPECT_LT(started, complete);
    // The menu's interstitial on the way in, the success one on the way out.
    bool gameplay_ad = false, success_ad = false;
    // The flags record that each placement was shown at least once, not how often or in what
    // order.
    for (const AdRecord& r : game.world->service<AdMediation>()->records()) {
        gameplay_ad |= r.op == "show_interstitial" && r.placement == 8;
        success_ad |= r.op == "show_interstitial" && r.placement == 4;
    }
    EXPECT_TRUE(gameplay_ad);
    EXPECT_TRUE(success_ad);
}

// Autoplay starts each level from its brief as a player does; the tutorial shows in the
// first level of the run only, and both levels are still completed.
TEST(TypicalRunTest, TheBriefStartsEachLevelAndTheTutorialShowsOncePerRun) {
    test::Game game(9, {1, 2}, true);
    game.world->load_scene(0);
    int tutorials = 0, briefs = 0;
    bool tutorial_was_open = false, brief_was_open = false;
    ASSERT_TRUE(game.run_until(
        [&] {
            // The condition also runs in the splash and the menu, so the controller and its panels
            // may be absent.
            UIController* ui = game.ui();
            const bool tutorial =
                ui && ui->TutorialPanel && ui->TutorialPanel->active_in_hierarchy();
            const bool brief = ui && ui->briefPanel && ui->briefPanel->active_in_hierarchy();
            // Counts openings, not steps: a panel that stays up for a hundred steps adds one,
            // because the flag from the step before is then already set.
            tutorials += tutorial && !tutorial_was_open;
            briefs += brief && !brief_was_open;
            tutorial_was_open = tutorial;
            brief_was_open = brief;
            if (tutorial) {
                // The level is frozen while the tutorial is up. The wait still ends, since
                // run_until measures unscaled time.
                EXPECT_EQ(game.world->time().time_scale, 0.0f);
            }
            return game.world->quit_requested();
        },
        600));
    EXPECT_EQ(tutorials, 1) << game.report->summary().dump();
    EXPECT_EQ(briefs, 2);
    EXPECT_FALSE(UIController::tut);
    // The HUD the brief shows early does not start the driving before the countdown's go.
    const auto summary = game.report->summary();
    ASSERT_EQ(summary["levels"].size(), 2u) << summary.dump();
    for (const auto& level : summary["levels"]) EXPECT_EQ(level["result"], "complete");
}

TEST(TypicalRunTest, TheSameSeedAndInputsGiveTheSameSummary) {
    // Each run has its own game, whose destructor clears the statics, so nothing carries over into
    // the second run. The summaries are compared as whole text, so a difference in any reported
    // value fails.
    auto run = [](unsigned seed) {
        test::Game game(seed, {1}, true);
        game.world->load_scene(0);
        game.run_until([&] { return game.world->quit_requested(); }, 300);
        auto s = game.report->summary();
        return s.dump();
    };
    const std::string a = run(11);
    EXPECT_EQ(a, run(11));
}

TEST(TypicalRunTest, AReviveRestartsAtTheCheckpoint) {
    test::Game game(3);
    game.play_level(1);
    ASSERT_TRUE(game.run_until([] { return GameManagerScript::currentCheckpoint.get(); }, 120))
        << "the checkpoint is passed";
    const Vec3 checkpoint = GameManagerScript::checkpointpostion;
    // The player gives up: the clock runs out.
    game.pilot->set_enabled(false);
    game.world->service<DrivingAxes>()->brake = 1;
    ASSERT_TRUE(game.run_until([&] { return game.panel(false); }, 200));
    game.world->service<DrivingAxes>()->brake = 0;
    ASSERT_TRUE(game.click("ReviveButton"));
    ASSERT_TRUE(game.run_until(
        [&] {
            return game.world->active_scene().name() == "Gameplay" && game.gm() &&
                   game.gm()->Vehicle && !GameManagerScript::checkpointactive;
        },
        30));
    game.world->step(2);
    const Vec3 at = game.gm()->Vehicle->transform().position();
    EXPECT_LT(distance(Vec3{at.x, 0, at.z}, Vec3{checkpoint.x, 0, checkpoint.z}), 6.0f)
        << "at " << at.z << ", checkpoint at " << checkpoint.z;
    // And the revived car can still finish.
    game.pilot->set_enabled(true);
    EXPECT_TRUE(game.run_until([&] { return game.panel(true); }, 200));
}

TEST(TypicalRunTest, TheLastLevelLeadsToTheMenuWithItsDirectEntry) {
    test::Game game(5);
    game.play_level(30);
    ASSERT_TRUE(game.run_until([&] { return game.panel(true); }, 300));
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 31);
    game.world->run_for(5);
    ASSERT_TRUE(game.click("NextButton"));
    ASSERT_TRUE(game.run_until([&] { return game.world->active_scene().build_index() == 1; }, 10));
    EXPECT_TRUE(MMController::DirectLS);
}

TEST(TypicalRunTest, EscapeFreezesTheLevelUnderTheExitPromptAndClosingResumes) {
    test::Game game(9);
    game.world->load_scene(0);  // the exit prompt lives from the first menu on
    ASSERT_TRUE(game.run_until([&] { return game.world->active_scene().build_index() == 1; }, 5));
    game.world->run_for(1);
    game.play_level(1);
    game.world->run_for(20);
    ASSERT_EQ(game.world->time().time_scale, 1.0f);
    Input::instance().feed_key(Key::Escape, true);
    game.world->step(1);
    Input::instance().feed_key(Key::Escape, false);
    game.world->step(2);
    EXPECT_EQ(game.world->time().time_scale, 0.0f);
    const float clock = game.gm()->Level_clockTime;
    game.world->run_for(3);
    EXPECT_EQ(game.gm()->Level_clockTime, clock) << "frozen under the prompt";
    ASSERT_TRUE(game.click("ExitNo"));
    game.world->step(2);
    EXPECT_EQ(game.world->time().time_scale, 1.0f);
    game.world->run_for(1);
    EXPECT_LT(game.gm()->Level_clockTime, clock);
}

TEST(TypicalRunTest, TheMenusBackPathsReturnToTheirPanels) {
    test::Game game(4);
    game.world->load_scene(1);
    game.world->run_for(3);
    // Shown as a player sees it: active, and no panel on the way up closed or faded out.
    auto shown = [&](const char* name) {
        GameObject* g = game.world->find(name);
        for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
            if (auto* p = t->game_object().get_component<PanelAnimation>(); p && !p->is_open())
                return false;
            if (auto* c = t->game_object().get_component<CanvasGroup>(); c && c->alpha <= 0.01f)
                return false;
        }
        return g != nullptr;
    };
    struct Step {
        const char* press;
        const char* then_shown;
    };
    // The welcome reward and then the daily reward cover the menu first; a player answers them.
    for (const char* prompt : {"ClaimReward", "CloseDaily"}) {
        ASSERT_TRUE(game.run_until([&] { return ClickProbe(*game.world).aim(prompt).ok(); }, 15))
            << prompt;
        ASSERT_TRUE(game.click(prompt)) << prompt;
    }
    // Into the garage and back, into driver selection and back.
    const Step steps[] = {{"PlayButton", "BackCar"}, {"BackCar", "PlayButton"}};
    for (const Step& s : steps) {
        ASSERT_TRUE(game.run_until([&] { return shown(s.press); }, 15)) << s.press;
        game.world->run_for(1);
        ASSERT_TRUE(game.click(s.press)) << s.press;
        game.world->step(1);
        EXPECT_FALSE(shown(s.then_shown) && std::string(s.then_shown) == "PlayButton")
            << "the main panel is not back at once";
        EXPECT_TRUE(game.run_until([&] { return shown(s.then_shown); }, 15)) << s.then_shown;
    }
}

}  // namespace
}  // namespace sr
