/*
 * Drives the daily rewards panel the way a menu would: switch the object on, press Claim, look at
 * the texts and the prize panel, then let time pass. The panel takes its decisions from the
 * DailyRewards service, which reads the last claim from the key-value store and the time from the
 * fixture's clock. A claim goes to the service's handler first and then to the panel's own
 * listeners. Two clocks are involved: world.run_for gives the panel its frames, while the wait for
 * the next prize depends on the fixture's `now`.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/DailyRewardsPanel.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;

// The package's object as a menu lays it out: switched off until the menu turns it on.
class DailyRewardsPanelTest : public ::testing::Test {
  protected:
    DailyRewardsPanelTest() {
        World::BuildScope scope(world);
        // The service reads `now` through this lambda, so a test moves the calendar by assigning
        // to the field. Running the world does not change it.
        rewards.set_clock([this] { return now; });
        root = &world.create_object("Dailyrew");
        panel = &root->add_component<DailyRewardsPanel>();
        auto child = [&](const char* name, GameObject& parent) -> GameObject& {
            return world.create_object(name, &parent.transform());
        };
        GameObject& offer = child("Offer", *root);
        panel->claim_panel = &offer;
        panel->day_text = &child("Day", offer).add_component<Text>();
        panel->countdown_text = &child("Countdown", *root).add_component<Text>();
        GameObject& prize = child("PrizePanel", *root);
        panel->prize_panel = &prize;
        GameObject& image = child("PrizeImage", prize);
        image.add_component<Image>();
        panel->prize_image = &image;
        GameObject& prize_text = child("PrizeText", prize);
        prize_text.add_component<Text>();
        panel->prize_text = &prize_text;
        GameObject& coin_text = child("CoinText", prize);
        coin_text.add_component<Text>();
        panel->coin_text = &coin_text;
        // Both are switched off after everything is wired up. Activating the root in a test is
        // what starts the panel, and the prize panel keeps its own switch off until a claim shows
        // it.
        prize.set_active(false);
        root->set_active(false);
    }

    // What the menu does with a report.
    void answer_like_the_menu() {
        panel->on_claim_prize([this](int day, const DailyPrize& prize) {
            days.push_back(day);
            panel->show_prize(prize);
            // The coin text gets the running total and the prize text the single amount: after day
            // 1 both say 100, after day 2 the total is 250.
            coins += prize.amount;
            panel->prize_text_of()->set_text("You got " + std::to_string(prize.amount) + " " +
                                             prize.unit + "!");
            panel->coin_text_of()->set_text(std::to_string(coins));
        });
    }
    bool offered() const { return panel->claim_panel->active_self(); }

    // Declaration order matters: the two service references are initialised from the world, and
    // the constructor body then uses the rewards service.
    World world;
    KeyValueStore& store = world.add_service<KeyValueStore>();
    DailyRewards& rewards = world.add_service<DailyRewards>();
    std::int64_t now = 1717243200;
    GameObject* root = nullptr;
    DailyRewardsPanel* panel = nullptr;
    std::vector<int> days;
    int coins = 0;
};

TEST_F(DailyRewardsPanelTest, SwitchedOnItOffersTheDuePrizeAndAClaimIsReportedOnce) {
    answer_like_the_menu();
    root->set_active(true);
    EXPECT_TRUE(offered());
    EXPECT_EQ(panel->day_text->text(), "Day 1");

    panel->Claim();
    EXPECT_EQ(days, std::vector<int>{1});
    EXPECT_EQ(store.get_int(DailyRewards::kLastRewardKey, 0), 1);
    EXPECT_FALSE(offered()) << "nothing more today";
    // The clock has not moved since the claim, so the whole day is left. It reads 24:00:00 because
    // hours are not wrapped into days.
    EXPECT_EQ(panel->countdown_text->text(), "24:00:00");
    EXPECT_TRUE(panel->prize_panel->active_self());
    EXPECT_EQ(panel->prize_image->get_component<Image>()->sprite, "daily_coins_1");
    EXPECT_EQ(panel->prize_text_of()->text(), "You got 100 Coins!");
    EXPECT_EQ(panel->coin_text_of()->text(), "100");

    // A second press of the bound button pays nothing.
    Event claim, close;
    // The event finds the method by its name, as a button set up in the menu does, so renaming
    // Claim or Close would break such bindings.
    claim.add(Ref<Object>(panel), "Claim");
    close.add(Ref<Object>(panel), "Close");
    claim.invoke();
    EXPECT_EQ(days, std::vector<int>{1});
    close.invoke();
    EXPECT_FALSE(panel->prize_panel->active_self());

    // The countdown runs and the offer comes up when the wait is over.
    now += kDay - 2;
    // A little over a second of frames lets the panel refresh its text. The value comes from
    // `now`, two seconds short of a day after the claim, so it shows 00:00:02 and the 1.1 seconds
    // are not deducted.
    world.run_for(1.1);
    EXPECT_EQ(panel->countdown_text->text(), "00:00:02");
    EXPECT_FALSE(offered());
    now += 2;
    world.run_for(1.1);
    EXPECT_TRUE(offered());
    EXPECT_EQ(panel->day_text->text(), "Day 2");
    panel->Claim();
    EXPECT_EQ(days, (std::vector<int>{1, 2}));
    // 100 coins for day 1 and 150 for day 2.
    EXPECT_EQ(coins, 250);
}

TEST_F(DailyRewardsPanelTest, SwitchedOnWithNothingDueItOnlyCounts) {
    store.set_int(DailyRewards::kLastRewardKey, 3);
    // The store keeps the time as seconds since kTimeEpoch, which has to fit an int. A claim 3600
    // seconds ago leaves 86400 - 3600 = 82800 seconds, shown as 23:00:00.
    store.set_int(DailyRewards::kLastRewardTimeKey,
                  static_cast<int>(now - DailyRewards::kTimeEpoch - 3600));
    answer_like_the_menu();
    root->set_active(true);
    EXPECT_FALSE(offered());
    EXPECT_EQ(panel->countdown_text->text(), "23:00:00");
    // Claiming while nothing is due is allowed and has no effect: no listener is called and the
    // prize panel stays closed.
    panel->Claim();
    EXPECT_TRUE(days.empty());
    EXPECT_FALSE(panel->prize_panel->active_self());
}

TEST_F(DailyRewardsPanelTest, SwitchedOnItPublishesItsReferencesForAHandlerOnTheService) {
    std::vector<std::string> heard;
    // ASSERT_EQ works in this lambda because it returns void; a failure leaves the handler, not
    // the test.
    rewards.set_claim_handler([&](int day, const DailyPrize&) {
        // A handler written against the service, as the game installs one.
        ASSERT_EQ(rewards.prize_panel.get(), panel->prize_panel.get());
        ASSERT_EQ(rewards.coin_text.get(), panel->coin_text.get());
        heard.push_back("service " + std::to_string(day));
    });
    panel->on_claim_prize(
        [&](int day, const DailyPrize&) { heard.push_back("panel " + std::to_string(day)); });
    EXPECT_FALSE(rewards.prize_panel) << "nothing published while it is off";
    // Switching on copies the panel's object references into the service, where a handler that
    // knows nothing of the panel can reach them.
    root->set_active(true);
    EXPECT_EQ(rewards.prize_image.get(), panel->prize_image.get());
    EXPECT_EQ(rewards.prize_text.get(), panel->prize_text.get());
    panel->Claim();
    EXPECT_EQ(heard, (std::vector<std::string>{"service 1", "panel 1"}));
}

TEST_F(DailyRewardsPanelTest, AFailingListenerDoesNotStopTheOthersOrPayTwice) {
    // Registered before the menu's listener, so the menu is reached only if the exception is
    // caught per listener and logged. The claim itself stands, which is why the second press adds
    // no day.
    panel->on_claim_prize([](int, const DailyPrize&) { throw std::runtime_error("menu broke"); });
    answer_like_the_menu();
    root->set_active(true);
    test::LogCapture log;
    panel->Claim();
    EXPECT_TRUE(log.contains(LogLevel::Error, "menu broke"));
    EXPECT_EQ(days, std::vector<int>{1});
    panel->Claim();
    EXPECT_EQ(days, std::vector<int>{1});
}

TEST_F(DailyRewardsPanelTest, ACopyOfThePanelKeepsItsReferencesNotItsListeners) {
    answer_like_the_menu();
    // The copy is switched on separately. Its references point at its own children, not at those
    // of the original, and it starts with no listeners, so its claim leaves `days` empty.
    GameObject& copy = world.instantiate(*root);
    copy.set_active(true);
    auto* p = copy.get_component<DailyRewardsPanel>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->prize_panel.get(), nullptr);
    EXPECT_NE(p->prize_panel.get(), panel->prize_panel.get()) << "its own prize panel";
    p->Claim();
    EXPECT_TRUE(days.empty()) << "the game's listeners belong to the original";
}

TEST(DailyRewardsPanelFormatTest, WaitsReadAsHoursMinutesSeconds) {
    // Hours grow past 24 and past two digits, and a negative wait reads as zero. For example 90061
    // = 25 * 3600 + 1 * 60 + 1 gives 25:01:01, and 360000 seconds give 100:00:00.
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},     {59, "00:00:59"}, {60, "00:01:00"},     {kDay, "24:00:00"},
                 {90061, "25:01:01"}, {-5, "00:00:00"}, {360000, "100:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(DailyRewardsPanel::format_wait(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace sr
