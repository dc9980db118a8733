/*
 * Tests the swipe garage, a strip of vehicle cards moved by swipes or arrow buttons, together with
 * its stat bars and purchases. Each test enters through the menu, moves the strip, waits out the
 * 0.5 s in which further moves are ignored, and compares the index, strip position, sound and
 * visible widgets. Cards count from 0, and a stored 1 under Cars means owned.
 */
#include <gtest/gtest.h>

#include "garage/swipejhaz.h"
#include "menu/MenuFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

class SwipeGarageTest : public MenuFixture {
  protected:
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }
    swipejhaz& garage() {
        open_menu();
        EXPECT_TRUE(click("Play"));
        world.run_for(4.4);
        auto* g = world.find_object_of_type<swipejhaz>();
        // The function returns a reference, so it cannot report a missing garage with null. gtest
        // turns the exception into a failure of this test alone.
        if (!g) throw std::runtime_error("no garage");
        return *g;
    }
    float strip_x(swipejhaz& g) { return g.buttonPanel->transform().local_position().x; }
    bool sounding(swipejhaz& g) { return g.ad->is_playing(); }
};

TEST_F(SwipeGarageTest, AtTheFirstCardARightSwipeDoesNothingAndIsSilent) {
    swipejhaz& g = garage();
    // A swipe to the right goes back a card, and nothing lies before card 0.
    swipe(+300);
    world.run_for(0.6);
    EXPECT_EQ(g.currentIndex, 0);
    EXPECT_FLOAT_EQ(strip_x(g), 0);
    EXPECT_FALSE(sounding(g));
    // The arrows are named after the swipe they stand for: Leftbutton moves forward and
    // Rightbutton moves back, so Rightbutton is the one hidden at the first card.
    EXPECT_FALSE(on(g.Rightbutton));
    EXPECT_TRUE(on(g.Leftbutton));
}

TEST_F(SwipeGarageTest, ASlideCoversAThirdOfItsTweenAndASecondSwipeWithinHalfASecondIsIgnored) {
    swipejhaz& g = garage();
    swipe(-300);
    EXPECT_EQ(g.currentIndex, 1);
    // The static index follows currentIndex, so code without access to this object can read the
    // choice.
    EXPECT_EQ(swipejhaz::aircraftIndex, 1);
    EXPECT_TRUE(sounding(g));
    // No time has passed since the first swipe, so it falls inside the lock and the index stays at
    // 1.
    swipe(-300);  // within 0.5 s of the first
    EXPECT_EQ(g.currentIndex, 1);
    world.run_for(0.5);
    // The tween is cut off a third of the way along its 1000 units, at about -333. The tolerance
    // of 12 allows for the frame in which the cut happens.
    EXPECT_NEAR(strip_x(g), -1000.0f / 3, 12);
    float cut = strip_x(g);
    world.run_for(1.5);
    EXPECT_FLOAT_EQ(strip_x(g), cut) << "the tween was removed at 0.5 s";
    EXPECT_TRUE(on(g.Rightbutton));
    EXPECT_TRUE(g.canMove);

    // The card, name, badge and buy button follow; the bars glide to the new values.
    EXPECT_TRUE(on(g.CarNames[1]));
    EXPECT_FALSE(on(g.CarNames[0]));
    EXPECT_TRUE(on(g.CoinsBuyImages[1]));
    EXPECT_TRUE(on(g.coins_Button));
    EXPECT_FALSE(on(g.StartLevel_button));
    // The price label is looked up as the first child, so the order of the button's children
    // matters.
    EXPECT_EQ(g.coins_Button->transform().child(0).game_object().get_component<Text>()->text(),
              g.TotalCoins[1]);
    EXPECT_FLOAT_EQ(g.Engine_Bar->fill_amount(), g.Engine[1]);
}

TEST_F(SwipeGarageTest, TheBarsGlideFromThePreviousVehicleToTheNext) {
    swipejhaz& g = garage();
    ASSERT_TRUE(click("Leftbutton"));
    // Halfway through, the value must lie strictly between both vehicles' figures. This needs
    // Engine[1] to exceed Engine[0] by more than 0.02, so keep that in mind when changing the
    // data.
    world.run_for(g.timeToLerp / 2);
    float mid = g.Engine_Bar->fill_amount();
    EXPECT_GT(mid, g.Engine[0] + 0.01f);
    EXPECT_LT(mid, g.Engine[1] - 0.01f);
    // The second half plus 0.05 s of margin, after which the bars must equal the target exactly
    // and the glide flag must be off.
    world.run_for(g.timeToLerp / 2 + 0.05f);
    EXPECT_FLOAT_EQ(g.Engine_Bar->fill_amount(), g.Engine[1]);
    EXPECT_FLOAT_EQ(g.TopSpeed_Bar->fill_amount(), g.TopSpeed[1]);
    EXPECT_FLOAT_EQ(g.Armour_Bar->fill_amount(), g.Armour[1]);
    EXPECT_FALSE(g.toLerp);
}

TEST_F(SwipeGarageTest, AtTheLastCardALeftSwipeSoundsButDoesNotMove) {
    swipejhaz& g = garage();
    ASSERT_EQ(g.Iterations, 4);
    // Three moves lead from card 0 to card 3, the last of 4. The 0.6 s wait outlasts the 0.5 s
    // lock, or the next click would be ignored.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(click("Leftbutton")) << i;
        world.run_for(0.6);
    }
    EXPECT_EQ(g.currentIndex, 3);
    EXPECT_FALSE(on(g.Leftbutton)) << "hidden at the fixed last index 3";
    float x = strip_x(g);
    world.run_for(1.0);  // the slide sound is over
    // Without silence here, the sound checked after the swipe could be a leftover from the
    // previous slide.
    ASSERT_FALSE(sounding(g));
    swipe(-300);
    EXPECT_TRUE(sounding(g));
    world.run_for(0.6);
    EXPECT_EQ(g.currentIndex, 3);
    EXPECT_FLOAT_EQ(strip_x(g), x);

    // Back to the first card: it never shows a badge or a buy button.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(click("Rightbutton")) << i;
        world.run_for(0.6);
    }
    EXPECT_EQ(g.currentIndex, 0);
    for (auto& badge : g.CoinsBuyImages) EXPECT_FALSE(on(badge));
    EXPECT_FALSE(on(g.coins_Button));
    EXPECT_TRUE(on(g.StartLevel_button));
    EXPECT_FALSE(on(g.Rightbutton));
}

TEST_F(SwipeGarageTest, BuyingNeedsThePriceAndPaysAndOwnsInOneGo) {
    for (int spare : {-1, 0}) {
        SCOPED_TRACE(spare);
        reset_statics();
        PrefsStore::SetInt(keys::ClaimReward, 1);
        swipejhaz& g = garage();
        // The price is read from the card's own label, so the test follows the data. The label has
        // to begin with digits for stoi to work.
        int price = std::stoi(g.TotalCoins[1]);
        // The balance is written after the garage has opened, so the purchase has to read the
        // stored coins at the moment of the click.
        PrefsStore::SetInt(keys::Coins, price + spare);
        ASSERT_TRUE(click("Leftbutton"));
        world.run_for(0.6);
        ASSERT_TRUE(click("coins_Button"));
        if (spare < 0) {
            EXPECT_EQ(PrefsStore::GetInt(keys::Coins), price - 1);
            EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 1), 0);
            EXPECT_TRUE(on(g.coins_Button));
            EXPECT_FALSE(on(g.NewCarsUnlocked));
            EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockVehicles:1"), 0);
            continue;
        }
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
        // Card 1 uses index 1, and the value goes from 0 to 1 when it is bought.
        EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 1), 1);
        EXPECT_FALSE(on(g.coins_Button));
        EXPECT_TRUE(on(g.StartLevel_button));
        for (auto& badge : g.CoinsBuyImages) EXPECT_FALSE(on(badge));
        EXPECT_TRUE(on(g.NewCarsUnlocked));
        EXPECT_EQ(menu().coinText[0]->text(), "0");
        EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockVehicles:1"), 1);
        // The unlock notice goes away by itself; 1.05 s is enough for it to be hidden again.
        world.run_for(1.05);
        EXPECT_FALSE(on(g.NewCarsUnlocked));
        // Owned: coming back to it shows the continue button, no badge.
        ASSERT_TRUE(click("Rightbutton"));
        world.run_for(0.6);
        ASSERT_TRUE(click("Leftbutton"));
        world.run_for(0.6);
        EXPECT_FALSE(on(g.CoinsBuyImages[1]));
        EXPECT_TRUE(on(g.StartLevel_button));
    }
}

TEST_F(SwipeGarageTest, ContinueLeadsToTheDriverPanel) {
    garage();
    ASSERT_TRUE(click("StartLevel_button"));
    // The panel change takes time, so the driver panel is checked after about 4 s. The click must
    // also have been logged exactly once.
    world.run_for(4.05);
    EXPECT_TRUE(on(menu().characterpanel));
    EXPECT_EQ(event_count("LevelDesignEvents", "ButtonClick", "CharacterSelect"), 1);
}

}  // namespace
}  // namespace sr::test
