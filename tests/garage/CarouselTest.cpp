/*
 * Runs the garage carousels by clicking their buttons and advancing simulated time, then checks
 * both what is on screen and what the preferences store holds. The vehicle and menu driver
 * carousels are reached through the real menu, while the weapon and four-driver controllers run on
 * a canvas that bare() builds and wires. The carousels meet in the stored keys: a balance is
 * spent, an ownership key turns from 1 (locked) to 0 (owned), and the choice is written, so one
 * carousel's purchase can show up in another. Time has to run between a click on an arrow and the
 * next one, because the arrow is not interactable during its transition.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/VehicleCatalog.h"
#include "garage/Carselection.h"
#include "garage/CharacterSelectionController.h"
#include "garage/Charsel.h"
#include "garage/WeaponselectionController.h"
#include "menu/MenuFixture.h"
#include "menu/MenuKit.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenPosition.h"

namespace sr::test {
namespace {

using namespace menu_kit;

class CarouselTest : public MenuFixture {
  protected:
    // 1 is the value a claim leaves in this key, so the tests start with the welcome reward
    // already taken and its coins stay out of the balances they set.
    void SetUp() override { PrefsStore::SetInt(keys::ClaimReward, 1); }

    // Opens the menu and goes through Play to the vehicle panel. The 4.4 s run covers the delay
    // before that panel is up, and the carousel is looked up only after it.
    Carselection& vehicles() {
        open_menu();
        EXPECT_TRUE(click("Play"));
        world.run_for(4.4);
        return *world.find_object_of_type<Carselection>();
    }
    // Steps with the real arrow and waits out the transition.
    void next(float wait = 0.4f) {
        // A failed ASSERT leaves only this helper, not the test that called it. The default wait
        // of 0.4 s outlasts the transition, after which the arrow can be clicked again.
        ASSERT_TRUE(click("CSright"));
        world.run_for(wait);
    }
    void previous(float wait = 0.4f) {
        ASSERT_TRUE(click("CSleft"));
        world.run_for(wait);
    }

    // A bare carousel on its own canvas: per item a model, a buy button (its price as the
    // argument for the driver controller) and a label; arrows and a continue button.
    template <class T>
    T& bare(int items, std::vector<int> prices = {}) {
        // The component is added first so that the buttons can name it as their target, but its
        // references are filled in before the first world step, because its start-up code runs in
        // that step.
        GameObject& root = canvas(world, "Bare");
        auto& c = root.add_component<T>();
        GameObject& joker = element(world, root.transform(), "Joker", {0.5f, 0.5f}, {10, 10});
        joker.add_component<TweenPosition>().set_enabled(false);
        c.joker = Ref<GameObject>(joker);
        std::vector<Ref<GameObject>> models, buys;
        for (int i = 0; i < items; ++i) {
            GameObject& m = element(world, root.transform(), "Model" + std::to_string(i + 1),
                                    {0.5f, 0.7f}, {100, 100});
            // Item 1 is the one shown at the start, so the starting scene has just its model
            // active and no left arrow.
            m.set_active(i == 0);
            models.emplace_back(m);
            // Prices go in by item index, so the list is either empty or has at least as many
            // entries as there are items. With {0, 500, 900, 1200}, Buy2 passes 500 to
            // BuyCharacter.
            Arg arg = prices.empty() ? Arg{} : Arg{prices[i]};
            Button& b = button(world, root.transform(), "Buy" + std::to_string(i + 1), "BUY",
                               {0.5f, 0.2f}, {200, 50}, &c, "BuyCharacter", arg);
            b.game_object().set_active(false);
            buys.emplace_back(b.game_object());
            c.price.emplace_back(&text(world, root.transform(), "Price" + std::to_string(i + 1), "",
                                       {0.5f, 0.35f}, {200, 40}, 20));
        }
        c.CSright = Ref<GameObject>(button(world, root.transform(), "CSright", ">", {0.9f, 0.5f},
                                           {60, 80}, &c, "NextCharacter")
                                        .game_object());
        Button& left = button(world, root.transform(), "CSleft", "<", {0.1f, 0.5f}, {60, 80}, &c,
                              "PreviousCharacter");
        left.game_object().set_active(false);
        c.CSleft = Ref<GameObject>(left.game_object());
        c.GoButton = Ref<GameObject>(
            button(world, root.transform(), "GoButton", "GO", {0.5f, 0.08f}, {200, 50}, nullptr, "")
                .game_object());
        GameObject& ne = element(world, root.transform(), "NotEnoughCoins", {0.5f, 0.9f}, {10, 10});
        ne.set_active(false);
        c.NotEnoughCoins = Ref<GameObject>(ne);
        // The two controllers name their model and button lists differently. The branch has to be
        // if constexpr so that the fields of the other type are never compiled for this T.
        if constexpr (std::is_same_v<T, WeaponselectionController>) {
            c.allweapons = models;
            c.Weapon_BuyButton = buys;
        } else if constexpr (std::is_same_v<T, CharacterSelectionController>) {
            c.allCharacters = models;
            c.Character_BuyButton = buys;
            c.earnedCoinsText =
                &text(world, root.transform(), "Earned", "", {0.1f, 0.9f}, {100, 40}, 20);
            GameObject& congrats =
                element(world, root.transform(), "congratulationPanel", {0.5f, 0.5f}, {10, 10});
            congrats.set_active(false);
            c.congratulationPanel = Ref<GameObject>(congrats);
        }
        world.step(2);  // wakes and starts
        return c;
    }
};

// Ownership is stored inverted: 0 means owned. Vehicle 1 reads 0 from the start, while vehicles 2
// to 8 count as locked without a stored key.
TEST_F(CarouselTest, WithNoStoredKeysOnlyTheFirstVehicleIsOwned) {
    Carselection& car = vehicles();
    EXPECT_EQ(PrefsStore::GetInt(keys::Car, 1), 0);
    for (int n = 2; n <= 8; ++n) EXPECT_TRUE(car.locked(n)) << n;
    EXPECT_FALSE(PrefsStore::HasKey(keys::SelectedCar.name)) << "no redraw at the start";

    // Clicks directly instead of through next(), because the disabled arrow can be seen only
    // before time moves on.
    ASSERT_TRUE(click("CSright"));
    EXPECT_FALSE(interactable("CSright")) << "the next arrow waits for its transition";
    world.run_for(0.4);
    EXPECT_TRUE(interactable("CSright"));
    EXPECT_EQ(car.CharSelected, 2);
    EXPECT_TRUE(on(car.allcharacters[1]));
    EXPECT_FALSE(on(car.allcharacters[0]));
    EXPECT_FLOAT_EQ(car.allcharacters[1]->transform().local_position().y, 3.89f);
    EXPECT_TRUE(on(car.Character_BuyButton[1]));
    EXPECT_FALSE(on(car.GoButton));
    EXPECT_EQ(car.price[1]->text(), "5000 COINS");
    EXPECT_TRUE(car.price[1]->enabled());
    EXPECT_FALSE(PrefsStore::HasKey(keys::SelectedCar.name)) << "a locked vehicle is no choice";
    EXPECT_TRUE(on(car.CSleft));

    // Going back to the owned vehicle 1 is what first writes SelectedCar. The key counts from 0
    // while CharSelected counts from 1, so vehicle 1 is stored as 0.
    previous();
    EXPECT_EQ(car.CharSelected, 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 0);
    EXPECT_TRUE(on(car.GoButton));
    EXPECT_FALSE(on(car.CSleft));
    EXPECT_FALSE(car.price[0]->enabled());
}

// Covers both sides of the price of 5000: with 4999 the purchase is refused and the balance, the
// lock and the choice stay as they were, and with 5000 it goes through and leaves 0.
TEST_F(CarouselTest, AVehicleBoughtWithExactlyItsPriceBecomesTheChoice) {
    for (int spare : {-1, 0}) {
        SCOPED_TRACE(spare);
        reset_statics();
        PrefsStore::SetInt(keys::ClaimReward, 1);
        PrefsStore::SetInt(keys::Coins, 5000 + spare);
        Carselection& car = vehicles();
        next();
        ASSERT_TRUE(click("BuyVehicle2"));
        if (spare < 0) {
            EXPECT_TRUE(on(car.NotEnoughCoins));
            EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 4999);
            EXPECT_TRUE(car.locked(2));
            EXPECT_FALSE(PrefsStore::HasKey(keys::SelectedCar.name));
            EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCar-2"), 0);
            // The refusal leaves the notice showing, so it is put away before the next round opens
            // the menu again.
            car.NotEnoughCoins->set_active(false);
            continue;
        }
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
        EXPECT_FALSE(car.locked(2));
        // Buying also selects: vehicle 2 is stored as index 1 without another arrow click. The
        // analytics label keeps the 1-based number, UnlockCar-2.
        EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 1);
        EXPECT_TRUE(on(car.GoButton));
        EXPECT_FALSE(on(car.Character_BuyButton[1]));
        // The menu's own coin label has to follow the purchase, not just the stored balance.
        EXPECT_EQ(menu().coinText[0]->text(), "0");
        EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCar-2"), 1);
        // Showing a locked one after it leaves the choice where it is.
        next();
        EXPECT_TRUE(on(car.Character_BuyButton[2]));
        EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCar), 1);
    }
}

// Stepping to vehicle 2 empties the bar and refills it up to 0.45, rather than moving on from the
// 0.35 of vehicle 1.
TEST_F(CarouselTest, TheVehicleBarsGrowFromEmptyInOneSecond) {
    Carselection& car = vehicles();
    Image& speed = *car.Speedstats->get_component<Image>();
    EXPECT_FLOAT_EQ(speed.fill_amount(), 0.35f) << "item 1's value at the start";
    next(0.25f);
    // This is 0.75 s after the click. A steady fill that began at the click would stand near 0.34,
    // and one that began 0.25 s later near 0.23, so the bounds of 0.1 and 0.4 hold for both. The
    // further 0.6 s takes either one past its full second.
    world.run_for(0.5);
    EXPECT_GT(speed.fill_amount(), 0.1f);
    EXPECT_LT(speed.fill_amount(), 0.4f);
    world.run_for(0.6);
    EXPECT_FLOAT_EQ(speed.fill_amount(), 0.45f);
    EXPECT_FALSE(car.isLerping);
}

TEST_F(CarouselTest, TheLastVehicleHidesTheNextArrow) {
    Carselection& car = vehicles();
    // Seven steps lead from vehicle 1 to vehicle 8, the last one.
    for (int i = 0; i < 7; ++i) next();
    EXPECT_EQ(car.CharSelected, 8);
    EXPECT_FALSE(on(car.CSright));
    // The arrow is hidden by now, so the method is called on the controller itself to test its own
    // upper limit.
    car.NextCharacter();  // a stray call stays at the last one
    world.run_for(0.4);
    EXPECT_EQ(car.CharSelected, 8);
}

// Each car shown is the one the levels drive, standing on its wheels on the turntable, as
// the carousel puts it at its height.
TEST_F(CarouselTest, EveryShownVehicleIsTheDrivenModelStandingOnTheTurntable) {
    Carselection& car = vehicles();
    const GameObject* table = world.find("Turntable");
    ASSERT_TRUE(table);
    // The upper face of the table is taken to be 0.05 above its position.
    const float top = table->transform().position().y + 0.05f;
    for (int i = 0; i < 8; ++i) {
        // Vehicle 1 is already on show, so only the later rounds step. The index i serves both
        // vehicle_specs() and allcharacters, which must therefore list the vehicles in the same
        // order.
        if (i > 0) next();
        SCOPED_TRACE(vehicle_specs()[static_cast<std::size_t>(i)].name);
        GameObject* shown = car.allcharacters[static_cast<std::size_t>(i)].get();
        ASSERT_TRUE(shown && shown->active_in_hierarchy());
        EXPECT_GT(shown->get_components_in_children<MeshRenderer>().size(), 12u);
        // Starts above any real height so that the first wheel replaces it. If no wheel is found,
        // the count of 4 below fails as well.
        float lowest = 1e9f;
        int wheels = 0;
        // Walks the whole tree under the model with an explicit stack, so a wheel is found however
        // deep it is nested.
        std::vector<const Transform*> open{&shown->transform()};
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            if (t->game_object().name() == "Wheel") {
                lowest = std::min(lowest, t->position().y);
                ++wheels;
            }
            open.insert(open.end(), t->children().begin(), t->children().end());
        }
        EXPECT_EQ(wheels, 4);
        // A wheel's position is its centre, so taking off the radius gives the point where it
        // touches down. The lowest of the four has to meet the table within 0.03.
        EXPECT_NEAR(lowest - vehicle_specs()[static_cast<std::size_t>(i)].wheel_radius, top, 0.03f);
    }
}

// Weapon n and driver n use the same ownership key, so buying weapon 3 here makes driver 3 owned
// in the menu. Both carousels also write SelectedCharacter, but count differently: the third item
// is 3 from the weapons and 2 from the menu's drivers.
TEST_F(CarouselTest, DriverAndWeaponCarouselsShareLocksButNotChoiceKeys) {
    auto& weapons = bare<WeaponselectionController>(6);
    // Set after the carousel has started, so the purchase below also shows that the balance is not
    // fixed at start-up.
    PrefsStore::SetInt(keys::Coins, 15000);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(click("CSright"));
        world.run_for(0.3);
    }
    EXPECT_EQ(weapons.CharSelected, 3);
    EXPECT_EQ(weapons.price[2]->text(), "15000 COINS");
    EXPECT_TRUE(on(weapons.GoButton)) << "a locked weapon keeps the continue button in view";
    EXPECT_FALSE(weapons.GoButton->get_component<Button>()->interactable());
    ASSERT_TRUE(click("Buy3"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 0);
    EXPECT_EQ(PrefsStore::GetInt(keys::Character, 3), 0) << "weapon 3 unlocks driver 3";
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCharacter), 3) << "1-based";
    EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCharacter-3"), 1);
    // The menu's carousel has a CSright of the same name, so this one is switched off before the
    // clicks that follow.
    weapons.game_object().set_active(false);

    // The menu's driver carousel now finds driver 3 owned and writes the 0-based index.
    Charsel* drivers = nullptr;
    open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    // The vehicle panel comes before the driver panel. Vehicle 1 is owned, so its continue button
    // is there to click, and the second 4.4 s run covers the change of panel.
    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.4);
    drivers = world.find_object_of_type<Charsel>();
    ASSERT_NE(drivers, nullptr);
    next();
    EXPECT_TRUE(drivers->locked(2));
    EXPECT_EQ(drivers->price[1]->text(), "1000 COINS");
    next();
    EXPECT_FALSE(drivers->locked(3));
    EXPECT_FALSE(on(drivers->Character_BuyButton[2]));
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCharacter), 2) << "0-based";
}

// This carousel spends EarnedCoins, not Coins, and takes each price from the argument of the buy
// button. From 800, driver 2 at 500 leaves 300, which is too little for driver 3 at 900 even
// though Coins holds 99999.
TEST_F(CarouselTest, TheFourDriverCarouselPaysFromItsOwnBalance) {
    PrefsStore::SetInt(keys::EarnedCoins, 800);
    PrefsStore::SetInt(keys::Coins, 99999);
    auto& drivers = bare<CharacterSelectionController>(4, {0, 500, 900, 1200});
    ASSERT_TRUE(click("CSright"));
    world.run_for(0.45);
    EXPECT_EQ(drivers.CharSelected, 2);
    EXPECT_EQ(drivers.price[1]->text(), "") << "no price labels";
    ASSERT_TRUE(click("Buy2"));
    EXPECT_EQ(drivers.buyChar, 500);
    EXPECT_EQ(PrefsStore::GetInt(keys::EarnedCoins), 300);
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), 99999) << "the menu balance is not touched";
    EXPECT_EQ(drivers.earnedCoinsText->text(), "300");
    EXPECT_TRUE(on(drivers.congratulationPanel));
    EXPECT_EQ(PrefsStore::GetInt(keys::SelectedCharacter), 2) << "1-based";
    // The purchase is not reported: either nothing was recorded at all, or none of the recorded
    // events is this unlock.
    EXPECT_TRUE(analytics->events().empty() ||
                event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCharacter-2") == 0);

    ASSERT_TRUE(click("CSright"));
    world.run_for(0.45);
    ASSERT_TRUE(click("Buy3"));
    EXPECT_EQ(drivers.buyChar, 900) << "set before the balance is checked";
    EXPECT_TRUE(on(drivers.NotEnoughCoins));
    EXPECT_EQ(PrefsStore::GetInt(keys::EarnedCoins), 300);
    // A refused purchase does not block the arrows: the carousel still moves on to driver 4, the
    // last one.
    ASSERT_TRUE(click("CSright"));
    world.run_for(0.45);
    EXPECT_EQ(drivers.CharSelected, 4);
    EXPECT_FALSE(on(drivers.CSright));
}

// At the price a buy goes through; one coin short it is refused and nothing is written.
TEST_F(CarouselTest, TheFourDriverAndWeaponCarouselsAtThePriceAndOneCoinShort) {
    for (int spare : {-1, 0}) {
        SCOPED_TRACE(spare);
        {
            reset_statics();
            // Driver 2 costs 500. With 499 the balance stays and the key still reads 1, locked;
            // with 500 the balance falls to 0 and the key reads 0, owned.
            PrefsStore::SetInt(keys::EarnedCoins, 500 + spare);
            auto& drivers = bare<CharacterSelectionController>(4, {0, 500, 900, 1200});
            ASSERT_TRUE(click("CSright"));
            world.run_for(0.45);
            ASSERT_TRUE(click("Buy2"));
            EXPECT_EQ(PrefsStore::GetInt(keys::EarnedCoins), spare < 0 ? 499 : 0);
            EXPECT_EQ(PrefsStore::GetInt(keys::Character, 2), spare < 0 ? 1 : 0);
            EXPECT_EQ(on(drivers.NotEnoughCoins), spare < 0);
            // Both bare carousels have buttons called CSright and Buy2, so the drivers are
            // switched off before the weapons are built.
            drivers.game_object().set_active(false);
        }
        {
            reset_statics();
            PrefsStore::SetInt(keys::Character, 2, 1);  // locked again: weapons share the keys
            // Weapon 2 costs 10000, so the two rounds start from 9999 and 10000. Unlike the
            // four-driver carousel, this one draws on Coins and reports a successful purchase.
            PrefsStore::SetInt(keys::Coins, 10000 + spare);
            auto& weapons = bare<WeaponselectionController>(6);
            ASSERT_TRUE(click("CSright"));
            world.run_for(0.3);
            ASSERT_TRUE(click("Buy2"));
            EXPECT_EQ(PrefsStore::GetInt(keys::Coins), spare < 0 ? 9999 : 0);
            EXPECT_EQ(PrefsStore::GetInt(keys::Character, 2), spare < 0 ? 1 : 0);
            EXPECT_EQ(on(weapons.NotEnoughCoins), spare < 0);
            EXPECT_EQ(event_count("PurchaseEvents", "PurchaseSuccessful", "UnlockCharacter-2"),
                      spare < 0 ? 0 : 1);
            weapons.game_object().set_active(false);
        }
    }
}

}  // namespace
}  // namespace sr::test
