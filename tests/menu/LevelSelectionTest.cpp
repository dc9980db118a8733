/*
 * Checks how saved progress decides what the menu offers: which levels can be chosen, which mode
 * is highlighted, where the level pages open and when the congratulation appears. Progress is
 * written to PrefsStore before the menu scene loads, because the controller reads it while it
 * starts. Tests then either click real buttons or call handlers by name, and compare the
 * controller's objects with the stored keys. Levels count from 1, while the controller's list of
 * buttons counts from 0.
 */
#include <gtest/gtest.h>

#include <optional>

#include "menu/MenuFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Operations.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Shine.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

// Helpers that read the controller's state directly, so they also work on a menu in another World
// than the fixture's own.
class LevelSelectionTest : public MenuFixture {
  protected:
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }

    int interactable_levels(MMController& mm) {
        int n = 0;
        for (auto& l : mm.allLevels) n += l->get_component<Button>()->interactable() ? 1 : 0;
        return n;
    }
    // Level 1 is entry 0 of the list. at() throws for a level without a button, so callers must
    // stay within the list.
    bool level_interactable(MMController& mm, int level) {
        return mm.allLevels.at(level - 1)->get_component<Button>()->interactable();
    }
    // 0 easy, 1 challenging, 2 night: animator and shine switched on together.
    int highlighted(MMController& mm) {
        // Returns -1 when no item is highlighted. It also checks while it reads: an item whose
        // animator and shine disagree, or a second highlighted item, fails the calling test.
        int found = -1;
        for (int i = 0; i < 3; ++i) {
            GameObject& item = *mm.ModeselectionItems[i];
            bool a = item.get_component<Animator>()->enabled();
            EXPECT_EQ(a, item.get_component<Shine>()->enabled()) << "item " << i;
            if (a) {
                EXPECT_EQ(found, -1) << "one highlight at a time";
                found = i;
            }
        }
        return found;
    }
    // The content moves left as later pages come into view, one screen of 1280 a page: 0 is page
    // 1, -1280 page 2 and -2560 page 3.
    float content_x(MMController& mm) {
        auto* scroll = mm.levelspanel->get_component_in_children<ScrollRect>(true);
        return scroll->content->transform().local_position().x;
    }
};

TEST_F(LevelSelectionTest, TheMenuStartFollowsTheUnlockedLevels) {
    struct Case {
        std::optional<int> unlocked;  // none: a new player
        int interactable;
        int highlight;
        bool guide;
        bool coming_soon;
        float x;  // 0: the scene position
    };
    // The rows sit on both sides of each change. With 11 unlocked, levels 1 to 11 can be pressed,
    // the challenging mode is highlighted and the view opens on page 2; with 12 the highlight is
    // gone. With 31 the count stays at 30, because there are no more buttons.
    const Case cases[] = {
        {std::nullopt, 1, 0, true, true, 0},
        {9, 9, 0, true, true, 0},
        {10, 10, 0, false, true, -1280.0f},
        {11, 11, 1, false, true, -1280.0f},
        {12, 12, -1, false, true, -1280.0f},  // 12 changes no highlight
        {20, 20, -1, false, true, -1280.0f},
        {21, 21, 2, false, false, -2560.0f},
        {30, 30, -1, false, false, -2560.0f},
        {31, 30, -1, false, false, 0},  // after the last level: every button, no scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked ? std::to_string(*c.unlocked) : "new player");
        reset_statics();
        // Every case gets a World of its own, so no menu from an earlier case is left to be found.
        // The menu is the only scene registered in it, so it has index 0 here and not 1 as in the
        // fixture.
        World fresh;
        fresh.add_service<Input>();
        fresh.add_service<UiSystem>();
        fresh.add_service<AnalyticsSdk>();
        if (c.unlocked) PrefsStore::SetInt(keys::LevelsUnlocked, *c.unlocked);
        fresh.add_scene("MainMenu", [](World& w, Scene&) { build_main_menu(w); });
        // Set after the reset and before the load, so the menu starts as on the way back from a
        // level, without the splash.
        MMController::DirectLS = true;
        fresh.load_scene(0);
        fresh.run_for(0.2);
        MMController& mm = *fresh.find_object_of_type<MMController>(true);
        EXPECT_EQ(interactable_levels(mm), c.interactable);
        EXPECT_TRUE(level_interactable(mm, 1));
        // With all 30 open there is no next button to test, and asking for level 31 would throw.
        if (c.interactable < 30) {
            EXPECT_FALSE(level_interactable(mm, c.interactable + 1));
        }
        EXPECT_EQ(highlighted(mm), c.highlight);
        EXPECT_EQ(mm.UserGuide->active_self(), c.guide);
        EXPECT_EQ(mm.comingSoon->active_self(), c.coming_soon);
        EXPECT_FLOAT_EQ(content_x(mm), c.x);
        // The other two modes are open from the first start, whatever the progress.
        for (const Ref<GameObject>& b : {mm.chal_button, mm.Nightbutton}) {
            EXPECT_TRUE(b->get_component<Button>()->interactable());
            EXPECT_FALSE(b->transform().child(0).game_object().active_self());
            EXPECT_FALSE(b->transform().child(1).game_object().active_self());
        }
        reset_statics();
    }
}

TEST_F(LevelSelectionTest, ChoosingLevelFiveThenEightLeavesEightChosen) {
    MMController& mm = open_menu();
    PrefsStore::SetInt(keys::LevelsUnlocked, 10);
    // The handler is found by this string, so its spelling must match the registered name. It puts
    // the stored progress at 9, replacing the 10 written above, and that is why Level10 is still
    // locked at the end.
    call_operation(mm, "UnlockedLevelsTestiing");  // levels 1-9 playable
    to_level_panel();
    EXPECT_FALSE(interactable("selectLevel"));
    ASSERT_TRUE(click("Level5"));
    ASSERT_TRUE(click("Level8"));
    // Goes through all 30 buttons, so it also catches Level5 keeping the chosen image after Level8
    // was pressed. The tick is a separate mark that stays on both.
    for (int level = 1; level <= 30; ++level) {
        const std::string& sprite = mm.allLevels[level - 1]->get_component<Image>()->sprite;
        EXPECT_EQ(sprite, level == 8 ? mm.selectImage : mm.levelimage) << level;
    }
    auto tick = [&](int level) {
        return mm.allLevels[level - 1]->transform().child(0).game_object().active_self();
    };
    EXPECT_TRUE(tick(5)) << "earlier choices keep their mark";
    EXPECT_TRUE(tick(8));
    EXPECT_FALSE(tick(6));
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 8);
    EXPECT_EQ(MMController::currentLevel, 8);
    EXPECT_EQ(mm.level_index(), 8);
    EXPECT_TRUE(interactable("selectLevel"));
    // A refused press must also leave the stored choice alone, so LevelNo is read again
    // afterwards.
    EXPECT_FALSE(click("Level10")) << "level 10 is still locked";
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 8);
}

TEST_F(LevelSelectionTest, ALevelOutsideTheButtonsIsAContentFault) {
    MMController& mm = open_menu();
    // Tries the first number past each end of the range 1 to 30. The checks below require that the
    // fault comes before anything is stored.
    EXPECT_THROW(mm.Selectedlvl(31), ContentFault);
    EXPECT_THROW(mm.Selectedlvl(0), ContentFault);
    EXPECT_EQ(MMController::currentLevel, 0) << "nothing changed";
    EXPECT_FALSE(PrefsStore::HasKey(keys::LevelNo.name));
}

TEST_F(LevelSelectionTest, PageDotsNameThePageNearestTheView) {
    MMController& mm = open_menu();
    to_level_panel();
    struct Case {
        float v;
        int dot;
    };
    // Pages sit at 0, 0.5 and 1; the dot changes half way between two pages.
    const Case cases[] = {{0.0f, 1},  {0.24f, 1}, {0.26f, 2}, {0.5f, 2},
                          {0.74f, 2}, {0.76f, 3}, {1.0f, 3}};
    // Gives the number of the dot when exactly one is lit. Otherwise it gives minus the count, so
    // two lit dots give -2 and none gives 0, and neither can match an expected page.
    auto shown = [&] {
        int dot = 0, count = 0;
        const Ref<Image>* dots[] = {&mm.dot1, &mm.dot2, &mm.dot3};
        for (int i = 0; i < 3; ++i)
            if ((*dots[i])->enabled()) dot = i + 1, ++count;
        return count == 1 ? dot : -count;
    };
    for (const Case& c : cases) {
        // Each value is approached from both ends of the bar, so a dot that depended on the
        // previous page would fail one of the two runs. For example, 0.26 must show dot 2 when
        // coming from 0 and from 1.
        for (float before : {0.0f, 1.0f}) {
            mm.myscrollbar->set_value(before);
            world.step(2);
            mm.myscrollbar->set_value(c.v);
            world.step(2);  // the content moves after the frame's updates
            EXPECT_EQ(shown(), c.dot) << "v = " << c.v << " from " << before;
        }
    }
}

TEST_F(LevelSelectionTest, AModeItemOpensItsLevelPanelWithItsEvents) {
    MMController& mm = open_menu();
    to_level_panel();
    ASSERT_TRUE(click("ModesButton"));
    world.run_for(0.5);
    EXPECT_TRUE(on(mm.modesSelection));
    EXPECT_FALSE(on(mm.levelspanel));
    ASSERT_TRUE(click("ChallengingMode"));
    EXPECT_EQ(MMController::modeNo, "Challengingmode");
    EXPECT_FALSE(on(mm.modesSelection));
    EXPECT_TRUE(on(mm.Challenginglevelselection));
    // The index must be valid before the next search, which starts from it. Finding the second
    // event at mode + 1 proves that it follows directly, with no other event between them.
    int mode = event_index("LevelDesignEvents", "ButtonClick", "ModesSelection-Challengingmode");
    ASSERT_GE(mode, 0);
    EXPECT_EQ(event_index("LevelDesignEvents", "ButtonClick", "LevelSelection", mode), mode + 1);
    for (auto& item : mm.ModeselectionItems) EXPECT_FALSE(panel_open(item)) << "toggled closed";

    // Its panel leads to the level pages of that mode.
    ASSERT_TRUE(click("Levels"));
    world.step();
    EXPECT_TRUE(on(mm.levelspanel));
    // 0.5 is the middle of three pages, where levels 11 to 20 are.
    EXPECT_FLOAT_EQ(mm.myscrollbar->value(), 0.5f);
}

TEST_F(LevelSelectionTest, AnUnknownModeKeepsTheModePanel) {
    MMController& mm = open_menu();
    // Switched on by hand, since the menu opens on its main panel and the handler is called
    // without walking to the modes.
    mm.modesSelection->set_active(true);
    // A button is named EasyMode, but the same word as the handler's argument matches no mode. The
    // handler must then leave the mode panel on and open none of the three level panels.
    call_operation(mm, "Game_modeSelection", std::string("EasyMode"));
    EXPECT_TRUE(on(mm.modesSelection)) << "not a blank screen";
    EXPECT_FALSE(on(mm.levelspanel));
    EXPECT_FALSE(on(mm.Challenginglevelselection));
    EXPECT_FALSE(on(mm.Nightlevelselection));
}

TEST_F(LevelSelectionTest, TheTwoTestHandlersOpenTheirRuns) {
    MMController& mm = open_menu();
    call_operation(mm, "UnlockedLevelsTestiing");
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 9);
    EXPECT_EQ(mm.LevelsUnlocked, 9);
    call_operation(mm, "UnlockedTestiingChallenging");
    for (int level = 1; level <= 30; ++level) {
        // After both handlers, levels 1 to 9 and 11 to 19 are open. Level 10 and everything from
        // 20 up stay locked, so the second run does not close the first.
        bool expected = level <= 9 || (level >= 11 && level <= 19);
        EXPECT_EQ(level_interactable(mm, level), expected) << level;
    }
}

// Back from the level that opened the challenging mode, the menu opens at the modes with a
// congratulation, once.
TEST_F(LevelSelectionTest, ReachingLevelElevenOpensTheModesWithACongratulationOnce) {
    PrefsStore::SetInt(keys::LevelsUnlocked, 11);
    MMController& mm = open_menu();
    // open_menu() sets DirectLS to true before the load, so finding it false shows that the start
    // has used it up. The flag has to be set again for each further return.
    EXPECT_FALSE(MMController::DirectLs_new);
    EXPECT_FALSE(MMController::DirectLS);
    EXPECT_TRUE(on(mm.modesSelection));
    EXPECT_TRUE(on(mm.cameraParticle));
    EXPECT_FALSE(on(mm.MMPanel));
    EXPECT_TRUE(on(mm.cameraGarage3d)) << "the backdrop stays in view behind the modes";
    EXPECT_TRUE(panel_open(mm.ModeselectionItems[0]));
    EXPECT_EQ(highlighted(mm), 1);
    EXPECT_TRUE(on(mm.congo_modepopup));
    EXPECT_EQ(mm.congoText->text(), "YOU HAVE UNLOCK CHALLENGING MODE");
    // The stored 1 is what keeps the popup from showing again, also after a reload.
    EXPECT_EQ(PrefsStore::GetInt(keys::ModeChange), 1);
    EXPECT_TRUE(mm.cameraParticle->transform().child(0).game_object().active_self());
    ASSERT_TRUE(click("CongoOk"));
    ASSERT_TRUE(click("EasyMode"));
    EXPECT_TRUE(on(mm.levelspanel));

    // The next return with the same progress is an ordinary one.
    MMController::DirectLS = true;
    // Index 1 is the menu, after the splash at 0. The scene is loaded without open_menu(), so the
    // flag is set by hand above, and menu() is called afresh below because mm belongs to the
    // earlier load.
    world.load_scene(1);
    world.run_for(1.0);
    EXPECT_TRUE(on(menu().MMPanel));
    EXPECT_FALSE(on(menu().modesSelection));
}

TEST_F(LevelSelectionTest, ReachingLevelTwentyOneOpensTheModesWithoutASecondPopup) {
    PrefsStore::SetInt(keys::ModeChange, 1);  // the challenging popup was shown before
    PrefsStore::SetInt(keys::LevelsUnlocked, 21);
    MMController& mm = open_menu();
    EXPECT_TRUE(on(mm.modesSelection));
    EXPECT_FALSE(on(mm.congo_modepopup)) << "the popup shows once per installation";
    // Index 2 is the night mode, so the highlight follows the new progress even when no popup is
    // shown.
    EXPECT_EQ(highlighted(mm), 2);
}

}  // namespace
}  // namespace sr::test
