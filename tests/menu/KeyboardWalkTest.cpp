// The menu played with the keyboard alone: a focused button drawn with its ring, the arrows
// and Tab moving the focus, Return and Space pressing, prompts holding the focus, and the
// back key opening and closing the exit prompt.
#include <gtest/gtest.h>

#include <string>

#include "menu/MenuFixture.h"
#include "menu/exit.h"
#include "platform/ui/FocusNavigator.h"

namespace sr::test {
namespace {

// Sends keys and reads the focus back from the navigator, without any mouse input from the tests
// themselves. There is no SetUp here, so each test writes the ClaimReward value it needs before it
// opens the menu.
class KeyboardWalkTest : public MenuFixture {
  protected:
    // Each call takes two frames, one with the key down and one with it up, so calling it twice
    // with the same key makes two separate presses.
    void key(Key k) {
        input->feed_key(k, true);
        world.step();
        input->feed_key(k, false);
        world.step();
    }
    FocusNavigator& nav() { return world.service_or_add<FocusNavigator>(); }
    // Gives an empty name when nothing has the focus, so a comparison fails with a readable
    // message and no null pointer is followed.
    std::string focused() {
        Button* b = nav().focused();
        return b ? b->game_object().name() : "";
    }
    // A missing button or a missing ring counts as off. The whole hierarchy must be active, so a
    // ring inside a hidden panel is off too.
    bool ring_on(const std::string& name) {
        GameObject* g = find(name);
        if (!g) return false;
        Transform* ring = g->transform().find("FocusRing");
        return ring && ring->game_object().active_in_hierarchy();
    }
    // Tab until the named button has the focus; false when it never comes.
    bool tab_to(const std::string& name) {
        // Sends no key if the button already has the focus. The limit of 60 presses ends the
        // search for a button that Tab never reaches, which is why the name is compared again
        // afterwards.
        for (int i = 0; i < 60 && focused() != name; ++i) key(Key::Tab);
        return focused() == name;
    }
};

TEST_F(KeyboardWalkTest, FromTheMainMenuToALevelWithKeysAlone) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    open_menu();
    world.step();  // the focus settles the frame after the daily offer closed
    EXPECT_EQ(focused(), "Play") << "the largest button first";
    EXPECT_TRUE(ring_on("Play"));
    key(Key::DownArrow);
    EXPECT_EQ(focused(), "PlayButton");
    EXPECT_TRUE(ring_on("PlayButton"));
    EXPECT_FALSE(ring_on("Play"));
    key(Key::UpArrow);
    EXPECT_EQ(focused(), "Play");
    key(Key::Return);
    world.run_for(4.4);
    ASSERT_TRUE(on(menu().CarSelectPanel));
    EXPECT_EQ(focused(), "GoButton");
    key(Key::Space);  // Space presses too
    world.run_for(4.4);
    ASSERT_TRUE(on(menu().characterpanel));
    key(Key::Return);
    world.run_for(4.4);
    ASSERT_TRUE(on(menu().levelspanel));
    EXPECT_EQ(focused(), "Level1");
    // Return on Level1 chooses the level but does not start it. The start button becomes usable
    // through that choice, so the order of these two presses matters.
    key(Key::Return);
    ASSERT_TRUE(tab_to("selectLevel")) << "START takes the focus once a level is chosen";
    key(Key::Return);
    world.run_for(5.1);
    EXPECT_EQ(world.active_scene().name(), "Gameplay");
}

TEST_F(KeyboardWalkTest, APromptKeepsTheFocusAndTheBackKeyOpensAndClosesTheExitPrompt) {
    PrefsStore::SetInt(keys::ClaimReward, 0);
    MMController& mm = open_menu(false);
    world.run_for(0.5);
    EXPECT_EQ(focused(), "ClaimReward");
    // None of these five keys may move the focus to a button behind the panel.
    for (Key k : {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow, Key::Tab}) key(k);
    EXPECT_EQ(focused(), "ClaimReward") << "nothing behind the welcome takes the focus";
    key(Key::Return);
    // Checked before any further waiting, so the reward must be paid within the two frames of the
    // key press; a new store goes from 0 to 1000.
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 1000);
    world.run_for(1.0);
    EXPECT_EQ(focused(), "ClaimDaily") << "the daily offer next";
    key(Key::RightArrow);
    EXPECT_EQ(focused(), "CloseDaily");
    key(Key::Return);
    world.run_for(0.5);
    EXPECT_EQ(focused(), "Play");

    key(Key::Escape);
    world.run_for(0.4);
    auto* prompt = world.find_object_of_type<exit>();
    ASSERT_TRUE(prompt->exitcall);
    // The focus starts on NO, the answer that returns to the menu.
    EXPECT_EQ(focused(), "ExitNo");
    key(Key::Escape);
    world.run_for(0.4);
    EXPECT_FALSE(prompt->exitcall) << "a second back closes it";
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(on(mm.MMPanel));
}

TEST_F(KeyboardWalkTest, TheArrowsPickTheNearestButtonThatWay) {
    PrefsStore::SetInt(keys::ClaimReward, 1);
    open_menu();
    world.step();
    // Tab brings the focus to a known start, so the arrow steps that follow do not depend on where
    // the menu first put it.
    ASSERT_TRUE(tab_to("SettingsButton"));
    key(Key::RightArrow);
    EXPECT_EQ(focused(), "RateButton");
    key(Key::RightArrow);
    EXPECT_EQ(focused(), "MoreButton");
    key(Key::LeftArrow);
    EXPECT_EQ(focused(), "RateButton");
    ASSERT_TRUE(tab_to("ExitButton"));
    key(Key::RightArrow);
    EXPECT_EQ(focused(), "ExitButton") << "nothing further right: the focus stays";
}

}  // namespace
}  // namespace sr::test
