/*
 * Ends levels through the UI controller and checks what reaches the stored prefs, the statics, the
 * panels, the log and the advert service. A test prepares prefs and statics, calls load() to build
 * the scene, then calls a result method and runs the world past its delays. Prefs and statics
 * outlive a scene change while the controller is rebuilt, so ui() is asked for again after a
 * reload instead of being kept. Delays are checked from both sides, with one look shortly before
 * the moment and one shortly after.
 */
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "platform/sdk/AdMediation.h"
#include "services/AdsManager.h"

namespace sr::test {
namespace {

using ResultsTest = LevelFixture;

TEST_F(ResultsTest, AFreshGameCompletingLevelOneWithSevenCoins) {
    MMStatics().currentLevel = 1;
    load();
    for (int i = 0; i < 7; ++i) ui().CoinsCollect();
    ui().LevelComlete();
    // Nothing was stored before, so this is 7 picked coins plus the 500 reward, banked at once by
    // LevelComlete and not by the count-up that follows.
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 507);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 2);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 2);
    EXPECT_EQ(MMStatics().currentLevel, 2);
    EXPECT_EQ(ui().levelunlocked, 2);
    EXPECT_TRUE(logged("LevelProgression", "Complete", "Level1"));
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(on(ui().LevelCompleteP));
    EXPECT_FALSE(on(ui().InGameUI));
    // The reward counts up from 0 to 500 in one second and stays there.
    world.run_for(0.5);
    // Half of the one-second count gives about 250; the wide window leaves room for where the
    // frames fall.
    const int halfway = std::stoi(ui().rewtxt->text());
    EXPECT_GT(halfway, 200);
    EXPECT_LT(halfway, 300);
    Animator* banner =
        ui().LevelCompleteP->transform().child(0).game_object().get_component<Animator>();
    EXPECT_FALSE(banner->enabled());
    // Brings the total to 1.1 s, just past the end of the count and of the banner's wait.
    world.run_for(0.6);
    EXPECT_EQ(ui().rewtxt->text(), "500");
    EXPECT_TRUE(banner->enabled()) << "settled after a real second";
    world.run_for(2);
    EXPECT_EQ(ui().rewtxt->text(), "500");
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 507) << "the count-up is a display";
}

TEST_F(ResultsTest, ProgressionRules) {
    struct Case {
        int level, unlocked;  // played level, stored "LevelsUnlocked" (-1: missing)
        int level_after, unlocked_after, level_no_after;  // -1: key not written
        int levelunlocked_after;
    };
    // The unlocked level becomes the larger of its old value and the played level plus one.
    // Playing 5 with 5 unlocked gives 6; playing 3 with 10 unlocked moves the current level to 4
    // and leaves 10. The value stops at 31, one past the last level.
    const Case cases[] = {
        {1, -1, 2, 2, 2, 2},       // fresh game
        {3, 10, 4, 10, 4, 10},     // a replayed level: unlocked stays
        {5, 5, 6, 6, 6, 6},        // the newest level
        {29, 29, 30, 30, 30, 30},  // the newest, one before the last
        {30, 30, 31, 31, 31, 31},  // the last level
        {30, 31, 31, 31, 31, 31},  // the last level again, everything unlocked
        {12, 31, 13, 31, 13, 31},  // replaying after the end: next goes to the menu
        {31, 31, 31, 31, -1, 31},  // past the last: nothing changes
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " unlocked " +
                     std::to_string(k.unlocked));
        reset_statics();
        PrefsStore::backend();
        // The cases share one store, so the keys go back to 0; otherwise the coins of one row
        // would add to the 500 expected in the next.
        for (const char* key : {"LevelsUnlocked", "LevelNo", "Coins"}) PrefsStore::SetInt(key, 0);
        if (k.unlocked >= 0) PrefsStore::SetInt(keys::LevelsUnlocked, k.unlocked);
        // Gives the load a level that exists, and serves as the mark for the -1 row: if LevelNo is
        // still 1 afterwards, completion did not write it.
        PrefsStore::SetInt(keys::LevelNo, 1);
        load();
        // Set after the load, so the scene opens with level number 1 in every row and the row's
        // level matters to LevelComlete alone.
        MMStatics().currentLevel = k.level;
        ui().levelunlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
        if (k.unlocked < 0) PrefsStore::SetInt(keys::LevelsUnlocked, 0);  // read as missing (0)
        ui().LevelComlete();
        EXPECT_EQ(MMStatics().currentLevel, k.level_after);
        EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked),
                  k.unlocked_after < 0 ? 0 : k.unlocked_after);
        if (k.level_no_after >= 0)
            EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), k.level_no_after);
        else
            EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 1);
        EXPECT_EQ(ui().levelunlocked, k.levelunlocked_after);
        // No coins are picked in these rows, so this is the bare reward. It is paid for replays
        // and even for level 31, where no progress is stored.
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 500);
    }
}

TEST_F(ResultsTest, NextLevelReloadsOrAfterTheLastLevelGoesToTheMenu) {
    // Enough level roots for Level5 to exist when the scene is built again.
    level_roots = 30;
    MMStatics().currentLevel = 4;
    PrefsStore::SetInt(keys::LevelsUnlocked, 4);
    load();
    ui().LevelComlete();
    ui().LoadNextLevel();
    EXPECT_TRUE(on(ui().loading));
    // The change of scene waits 2 s behind the loading screen: 1.9 s is too early, 2.1 s is past
    // it.
    world.run_for(1.9);
    EXPECT_EQ(world.active_scene().build_index(), 2);
    EXPECT_FALSE(logged("LevelProgression", "NextLevel", "Level5"));
    world.run_for(0.2);
    EXPECT_TRUE(logged("LevelProgression", "NextLevel", "Level5"));
    // The log line is written first; one more step lets the requested scene come up before it is
    // inspected.
    world.step();
    ASSERT_EQ(world.active_scene().build_index(), 2);
    EXPECT_TRUE(on("Level5")) << "the reloaded scene builds level 5";
    EXPECT_EQ(ui().level_no, 5);
    EXPECT_FALSE(MMStatics().DirectLS);

    // Level 30 completed: 31, and the next-level button leads to the menu.
    MMStatics().currentLevel = 30;
    PrefsStore::SetInt(keys::LevelsUnlocked, 30);
    load();
    ui().LevelComlete();
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 31);
    EXPECT_EQ(MMStatics().currentLevel, 31);
    // Time is stopped here by hand, so the scale of 1 below can come from LoadNextLevel alone.
    Time::set_time_scale(0);
    ui().LoadNextLevel();
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_TRUE(on(ui().loading));
    world.run_for(2.05);
    EXPECT_TRUE(MMStatics().DirectLS);
    // Build index 1 is the menu and 2 the level scene; DirectLS is set on this path and stayed
    // false on the path to level 5.
    EXPECT_EQ(world.active_scene().build_index(), 1);
    EXPECT_TRUE(logged("LevelProgression", "NextLevel", "Level31"));
}

TEST_F(ResultsTest, FailedPanelAndReviveAcrossTheReload) {
    MMStatics().currentLevel = 3;
    GameManagerScript::checkpointpostion = {0, 1, 60};
    GameManagerScript::checkpointname = "CP";
    // The reopened scene needs an object with the stored checkpoint name, because the revive
    // switches it off by that name.
    extra = [](World& w, GameManagerScript&) { w.create_object("CP"); };
    load();
    ui().levelunlocked = 3;
    ui().LevelFailed();
    EXPECT_TRUE(on(ui().LevelFailedP));
    EXPECT_FALSE(on(ui().InGameUI));
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(logged("LevelProgression", "Failed", "Level3"));
    // The click raises two static flags, which carry the revive over the scene change. The new
    // scene's opening reads them, places the vehicle at z = 60 and clears them, so a later load
    // starts normally.
    world.find("ReviveButton")->get_component<Button>()->click();
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(GameManagerScript::checkpointactive);
    EXPECT_TRUE(GameManagerScript::reviveBool);
    EXPECT_TRUE(logged("LevelDesignEvents", "Revive", "Level3"));
    world.step(2);
    EXPECT_FALSE(GameManagerScript::checkpointactive);
    EXPECT_FALSE(GameManagerScript::reviveBool);
    EXPECT_FALSE(on("CP"));
    EXPECT_NEAR(car().transform().position().z, 60, 0.1f);
    EXPECT_EQ(ui().coinsno, 0) << "everything else starts afresh";
    EXPECT_EQ(gm().Level_clockTime, clock - Time::delta_time()) << "the clock from its start";
}

TEST_F(ResultsTest, GiveCoinsAndTheRewardVideoPopup) {
    PrefsStore::SetInt(keys::Coins, 250);
    load();
    ui().GiveCoins(100);
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 350);
    EXPECT_EQ(ui().coinstext->text(), "350");
    EXPECT_TRUE(on(ui().showCoins));
    EXPECT_EQ(ui().showCoins->get_component_in_children<Text>()->text(), "100");
    // The notice lasts 5 s: still there at 4.9 s, gone at 5.1 s.
    world.run_for(4.9);
    EXPECT_TRUE(on(ui().showCoins));
    world.run_for(0.2);
    EXPECT_FALSE(on(ui().showCoins));

    struct Case {
        const char* value;
        bool start, after;
    };
    // The match is exact in upper and lower case: "showpopup" opens, "hidePopup" and "showad"
    // close, and other spellings change nothing. The start state is chosen so that a wrong
    // reaction would show.
    for (Case k : {Case{"showpopup", false, true}, Case{"ShowPopup", false, false},
                   Case{"hidePopup", true, false}, Case{"showad", true, false},
                   Case{"other", true, true}, Case{"HIDEPOPUP", true, true}}) {
        ui().RewardVideoPOpup->set_active(k.start);
        ui().WatchVideo(k.value);
        EXPECT_EQ(on(ui().RewardVideoPOpup), k.after) << k.value;
    }
}

TEST_F(ResultsTest, AdvertsAtTheResultPanels) {
    AdSettings settings;
    settings.fill = 1;
    settings.load = 0.1;
    AdMediation& sdk = world.add_service<AdMediation>(settings);
    // The manager is created in a scene of its own, and the requests below show that it still
    // works after load() has opened the level.
    world.add_scene("WithAds", [](World& w, Scene&) {
        w.create_object("AdsManager").add_component<AdsManager>();
    });
    world.load_scene("WithAds");
    world.run_for(1);
    ASSERT_TRUE(AdsManager::Instance);
    load();
    // Counts the matching records instead of looking for one, so an advert requested twice fails
    // the test as well.
    auto requests = [&](const char* op, int placement) {
        int n = 0;
        for (const AdRecord& r : sdk.records())
            if (r.op == op && r.placement == placement) ++n;
        return n;
    };
    ui().LevelComlete();
    EXPECT_EQ(requests("show_interstitial", 4), 1);
    // Completion uses placement 4 and asks for the interstitial at once but the banner later;
    // failure uses placement 5 and asks for both in the same call.
    EXPECT_EQ(requests("show_banner", 4), 0);
    world.run_for(1.1);
    EXPECT_EQ(requests("show_banner", 4), 1) << "a real second after the panel";
    world.run_for(3);  // the advert closes and the next one loads
    ui().LevelFailed();
    EXPECT_EQ(requests("show_interstitial", 5), 1);
    EXPECT_EQ(requests("show_banner", 5), 1);
}

}  // namespace
}  // namespace sr::test
