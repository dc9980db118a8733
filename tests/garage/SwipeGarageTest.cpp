/*
 * Tests a garage in which the player swipes or clicks through a strip of four vehicle cards.
 * build_swipe_garage() lays the strip, stat bars, arrows and buttons into the vehicle panel, and
 * garage() registers the scenes, opens the menu and waits until that panel is reached. A move
 * changes the current index at once, slides the strip for half a second and refuses further moves
 * until the slide ends. Labels, badges, buttons and bars then follow the new index, and a purchase
 * updates the stored balance and ownership together. Tests therefore wait a little over half a
 * second between moves, except where they probe that limit.
 */
#include <gtest/gtest.h>

#include "garage/swipejhaz.h"
#include "menu/MenuFixture.h"
#include "menu/MenuKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

using namespace menu_kit;

constexpr int kGarageCards = 4;
// A slide covers a third of its 1000-unit tween before it is cut off.
constexpr float kCardSpacing = 1000.0f / 3.0f;
const Color kCardColors[kGarageCards] = {
    {0.85f, 0.2f, 0.15f}, {0.15f, 0.45f, 0.9f}, {0.95f, 0.8f, 0.1f}, {0.2f, 0.75f, 0.3f}};
const char* const kVehicleNames[kGarageCards] = {"RAMP RUNNER", "SKY HOPPER", "DUNE KING",
                                                 "THUNDER X"};

// The swipe garage is not part of the game's menu (the vehicle carousel is its one garage);
// here it is laid into the vehicle panel the way a scene would hold it.
void build_swipe_garage(World& w, MMController& mm) {
    GameObject& p = *mm.CarSelectPanel;
    GameObject& garage = element(w, p.transform(), "Garage", {0.2f, 0.55f}, {320, 420});
    garage.add_component<Image>().set_color({0, 0, 0, 0.35f});
    // Clips the strip to the 320-wide garage. Card 1 begins 193 units right of the centre (333
    // less half its width of 280), beyond the edge at 160, so just one card shows at rest.
    garage.add_component<RectMask>();
    auto& swipe = garage.add_component<swipejhaz>();
    swipe.ad = &garage.add_component<AudioSource>();
    swipe.ad->clip = AudioClip::sweep("swipe", 300, 900, 0.2f);
    GameObject& strip = element(w, garage.transform(), "Strip", {0.5f, 0.6f}, {300, 220});
    // Both references point to the same strip, the object whose x position the tests follow.
    swipe.buttonPanel = Ref<GameObject>(strip);
    swipe.Panel = Ref<GameObject>(strip);
    for (int i = 0; i < kGarageCards; ++i) {
        // The cards stand at 0, 333, 667 and 1000, so each slide of a third of 1000 units brings
        // the next one to the centre.
        GameObject& card = element(w, strip.transform(), "Card" + std::to_string(i), {0.5f, 0.5f},
                                   {280, 200}, {i * kCardSpacing, 0});
        card.add_component<Image>().set_color(kCardColors[i]);
        GameObject& badge = element(w, card.transform(), "CoinsBadge", {0.85f, 0.85f}, {50, 50});
        badge.add_component<Image>().set_color({1, 0.85f, 0.1f});
        badge.set_active(false);
        swipe.CoinsBuyImages.push_back(Ref<GameObject>(badge));
        Text& name =
            text(w, card.transform(), "Name", kVehicleNames[i], {0.5f, 0.12f}, {260, 36}, 24);
        name.game_object().set_active(i == 0);
        swipe.CarNames.push_back(Ref<GameObject>(name.game_object()));
    }
    // These lists run in parallel, with one entry per card, and the current index reads the same
    // position in each. Prices are text because the buy button shows them as they are; a test that
    // needs the number parses it.
    swipe.TotalCoins = {"0", "2000", "4000", "6000"};
    swipe.Engine = {0.4f, 0.55f, 0.7f, 0.9f};
    swipe.TopSpeed = {0.45f, 0.6f, 0.75f, 0.95f};
    swipe.Armour = {0.5f, 0.45f, 0.8f, 0.7f};
    swipe.timeToLerp = 0.5f;
    swipe.Engine_Bar = bar(w, garage.transform(), "Engine_Bar", "ENGINE", {0.5f, 0.3f}, {300, 28});
    swipe.TopSpeed_Bar =
        bar(w, garage.transform(), "TopSpeed_Bar", "SPEED", {0.5f, 0.22f}, {300, 28});
    swipe.Armour_Bar = bar(w, garage.transform(), "Armour_Bar", "ARMOUR", {0.5f, 0.14f}, {300, 28});
    // The bars start at card 0's values, so the first glide sets out from the vehicle on show.
    swipe.Engine_Bar->set_fill_amount(swipe.Engine[0]);
    swipe.TopSpeed_Bar->set_fill_amount(swipe.TopSpeed[0]);
    swipe.Armour_Bar->set_fill_amount(swipe.Armour[0]);
    // The names give the way the strip moves, not the side the button is on: Leftbutton sits at
    // the right edge, shows ">" and moves the strip left to the next card.
    Button& left = button(w, garage.transform(), "Leftbutton", ">", {0.95f, 0.6f}, {50, 80}, &swipe,
                          "MoveLeft");
    Button& right = button(w, garage.transform(), "Rightbutton", "<", {0.05f, 0.6f}, {50, 80},
                           &swipe, "MoveRight");
    // Card 0 is shown first and has nothing before it, so the way back starts hidden.
    right.game_object().set_active(false);
    swipe.Leftbutton = Ref<GameObject>(left.game_object());
    swipe.Rightbutton = Ref<GameObject>(right.game_object());
    Button& buy = button(w, garage.transform(), "coins_Button", "", {0.5f, 0.05f}, {200, 44},
                         &swipe, "BuyCars");
    // The label takes no raycasts, so a click on the price reaches the button beneath it. The
    // tests read it as the button's child 0.
    text(w, buy.transform(), "Price", "0", {0.5f, 0.5f}, {200, 44}, 24).raycast_target = false;
    // The buy and continue buttons share one spot, so only one of them may be active at a time.
    // Card 0 has nothing to buy and starts with continue.
    buy.game_object().set_active(false);
    swipe.coins_Button = Ref<GameObject>(buy.game_object());
    Button& go = button(w, garage.transform(), "StartLevel_button", "CONTINUE", {0.5f, 0.05f},
                        {200, 44}, &swipe, "StartLevel");
    swipe.StartLevel_button = Ref<GameObject>(go.game_object());
    Text& unlocked = text(w, garage.transform(), "NewCarsUnlocked", "NEW VEHICLE UNLOCKED!",
                          {0.5f, 0.95f}, {300, 36}, 22);
    unlocked.game_object().set_active(false);
    swipe.NewCarsUnlocked = Ref<GameObject>(unlocked.game_object());
}

class SwipeGarageTest : public MenuFixture {
  protected:
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }
    swipejhaz& garage() {
        // Tests with two rounds call this twice, so the scenes are added only the first time. They
        // have to be in place before open_menu() for the main menu to come up with the garage in
        // it.
        if (world.scene_count() == 0) {
            world.add_scene("Splash", [](World& w, Scene&) { build_splash_overlay(w); });
            world.add_scene("MainMenu",
                            [](World& w, Scene&) { build_swipe_garage(w, build_main_menu(w)); });
            world.add_scene("Gameplay", [](World& w, Scene&) { w.create_object("GameplayRoot"); });
        }
        open_menu();
        EXPECT_TRUE(click("Play"));
        world.run_for(4.4);
        auto* g = world.find_object_of_type<swipejhaz>();
        // A function that returns a reference cannot use a fatal gtest assertion, so a missing
        // garage ends the test with an exception.
        if (!g) throw std::runtime_error("no garage");
        return *g;
    }
    // The strip's own offset: 0 at card 0 and further below zero with each card moved on.
    float strip_x(swipejhaz& g) { return g.buttonPanel->transform().local_position().x; }
    bool sounding(swipejhaz& g) { return g.ad->is_playing(); }
};

// The first card is a silent stop, unlike the last one, where a swipe still plays its sound.
TEST_F(SwipeGarageTest, AtTheFirstCardARightSwipeDoesNothingAndIsSilent) {
    swipejhaz& g = garage();
    swipe(+300);
    world.run_for(0.6);
    EXPECT_EQ(g.currentIndex, 0);
    EXPECT_FLOAT_EQ(strip_x(g), 0);
    EXPECT_FALSE(sounding(g));
    EXPECT_FALSE(on(g.Rightbutton));
    EXPECT_TRUE(on(g.Leftbutton));
}

TEST_F(SwipeGarageTest, ASlideCoversAThirdOfItsTweenAndASecondSwipeWithinHalfASecondIsIgnored) {
    swipejhaz& g = garage();
    swipe(-300);
    EXPECT_EQ(g.currentIndex, 1);
    // The static index has to move together with the instance's own.
    EXPECT_EQ(swipejhaz::aircraftIndex, 1);
    EXPECT_TRUE(sounding(g));
    swipe(-300);  // within 0.5 s of the first
    EXPECT_EQ(g.currentIndex, 1);
    world.run_for(0.5);
    // The slide averages about 11 units per frame at 60 frames a second (333 in half a second), so
    // a tolerance of 12 lets it be cut off one frame early or late.
    EXPECT_NEAR(strip_x(g), -1000.0f / 3, 12);
    float cut = strip_x(g);
    // Long enough for a tween that was still alive to move the strip on, which makes the unchanged
    // position mean something.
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
    EXPECT_EQ(g.coins_Button->transform().child(0).game_object().get_component<Text>()->text(),
              g.TotalCoins[1]);
    EXPECT_FLOAT_EQ(g.Engine_Bar->fill_amount(), g.Engine[1]);
}

TEST_F(SwipeGarageTest, TheBarsGlideFromThePreviousVehicleToTheNext) {
    swipejhaz& g = garage();
    ASSERT_TRUE(click("Leftbutton"));
    // Halfway through the glide the engine bar must lie strictly between 0.4 and 0.55, here
    // between 0.41 and 0.54, which rules out both a bar that has not started and one that jumped
    // to its end.
    world.run_for(g.timeToLerp / 2);
    float mid = g.Engine_Bar->fill_amount();
    EXPECT_GT(mid, g.Engine[0] + 0.01f);
    EXPECT_LT(mid, g.Engine[1] - 0.01f);
    // The extra 0.05 s carries the glide past its end, where the bars must hold the exact target
    // values and not something close to them.
    world.run_for(g.timeToLerp / 2 + 0.05f);
    EXPECT_FLOAT_EQ(g.Engine_Bar->fill_amount(), g.Engine[1]);
    EXPECT_FLOAT_EQ(g.TopSpeed_Bar->fill_amount(), g.TopSpeed[1]);
    EXPECT_FLOAT_EQ(g.Armour_Bar->fill_amount(), g.Armour[1]);
    EXPECT_FALSE(g.toLerp);
}

TEST_F(SwipeGarageTest, AtTheLastCardALeftSwipeSoundsButDoesNotMove) {
    swipejhaz& g = garage();
    ASSERT_EQ(g.Iterations, 4);
    // Three moves lead from index 0 to 3. The wait of 0.6 s outlasts the half second in which a
    // further move is refused.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(click("Leftbutton")) << i;
        world.run_for(0.6);
    }
    EXPECT_EQ(g.currentIndex, 3);
    EXPECT_FALSE(on(g.Leftbutton)) << "hidden at the fixed last index 3";
    float x = strip_x(g);
    world.run_for(1.0);  // the slide sound is over
    ASSERT_FALSE(sounding(g));
    // Leftbutton is hidden at this card, so a swipe is used to ask for one more move.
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

// Card 1 costs 2000, so the rounds start from 1999 and 2000. One coin short leaves the balance,
// the ownership key and the buy button as they were; at the price the balance is 0 and the key is
// 1.
TEST_F(SwipeGarageTest, BuyingNeedsThePriceAndPaysAndOwnsInOneGo) {
    for (int spare : {-1, 0}) {
        SCOPED_TRACE(spare);
        reset_statics();
        PrefsStore::SetInt(keys::ClaimReward, 1);
        swipejhaz& g = garage();
        int price = std::stoi(g.TotalCoins[1]);
        // The price comes from the garage, so the balance can be set only once the garage is open.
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
        // Here 1 means owned and 0 not owned, the reverse of the keys the vehicle carousel uses.
        EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 1), 1);
        EXPECT_FALSE(on(g.coins_Button));
        EXPECT_TRUE(on(g.StartLevel_button));
        for (auto& badge : g.CoinsBuyImages) EXPECT_FALSE(on(badge));
        EXPECT_TRUE(on(g.NewCarsUnlocked));
        EXPECT_EQ(menu().coinText[0]->text(), "0");
        EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockVehicles:1"), 1);
        // The unlock notice goes away by itself, within about a second of the purchase.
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
    // Called only to bring the garage on screen; the returned reference is not needed.
    garage();
    ASSERT_TRUE(click("StartLevel_button"));
    world.run_for(4.05);
    EXPECT_TRUE(on(menu().characterpanel));
    EXPECT_EQ(event_count("LevelDesignEvents", "ButtonClick", "CharacterSelect"), 1);
}

// The slide holds moves for half a second: a second move released on the very frame the
// half second is up is still refused (the click comes before the slide lets go in that
// frame), one frame later it goes through.
TEST_F(SwipeGarageTest, ASecondMoveAtExactlyHalfASecondWaitsOneFrame) {
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        reset_statics();
        PrefsStore::SetInt(keys::ClaimReward, 1);
        swipejhaz& g = garage();
        ASSERT_TRUE(click("Leftbutton"));
        // Read once click() has returned, when the first move has already been made, so the half
        // second counts from here.
        double t1 = now();
        ASSERT_EQ(g.currentIndex, 1);
        // A click takes two frames of its own: 28 + 2 = 30 frames is exactly 0.5 s and the index
        // stays at 1, while 29 + 2 = 31 frames is one later and the index becomes 2.
        world.step(28 + extra);  // the next click's release lands on frame 30 (+ extra)
        ASSERT_TRUE(click("Leftbutton"));
        // Confirms that the second click really landed on the intended frame, without which the
        // index check would prove nothing about the limit.
        EXPECT_NEAR(now() - t1, 0.5 + extra / 60.0, 1e-6);
        EXPECT_EQ(g.currentIndex, extra ? 2 : 1);
    }
}

}  // namespace
}  // namespace sr::test
