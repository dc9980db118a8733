/*
 * Pins down the rules of the daily reward sequence without any user interface. A claim stores its
 * day and time, calls the handler, and blocks further claims for one day length; claiming in the
 * following day length moves to the next day, and later than that starts again at day 1. Time
 * comes from an injected clock, so the tests jump to exact boundaries by changing `now`. Restarts,
 * unusable settings, a bad stored day and a clock set back are covered as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/sdk/DailyRewards.h"
#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kStart = 1717243200;  // 2024-06-01 12:00:00 UTC

class DailyRewardsTest : public ::testing::Test {
  protected:
    World world;
    KeyValueStore& store = world.add_service<KeyValueStore>();
    std::int64_t now = kStart;
    std::vector<int> claimed_days;
    int coins = 0;

    // Builds the service on demand so that a test can pass its own settings. The handler installed
    // here records days and coins; tests that set another one replace it, and these two records
    // then stay untouched.
    DailyRewards& make(DailyRewardSettings settings = {}) {
        auto& r = world.add_service<DailyRewards>(std::move(settings));
        r.set_clock([this] { return now; });
        r.set_claim_handler([this](int day, const DailyPrize& prize) {
            claimed_days.push_back(day);
            coins += prize.amount;
        });
        return r;
    }
};

TEST_F(DailyRewardsTest, OneClaimPerDayThroughTheWeekAndAround) {
    auto& rewards = make();
    const auto& schedule = rewards.settings().schedule;
    ASSERT_EQ(schedule.size(), 7u);
    int expected_coins = 0;
    // Nine rounds over a schedule of seven show the wrap: days 1 to 7, then 1 and 2, which leaves
    // 2 in the store.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(rewards.can_claim()) << "day " << i + 1;
        auto prize = rewards.claim();
        ASSERT_TRUE(prize);
        expected_coins += prize->amount;
        EXPECT_FALSE(rewards.can_claim()) << "claimed already today";
        EXPECT_FALSE(rewards.claim());
        // The two steps add up to exactly one day, so the next round claims at the first second
        // that allows it. One second earlier the claim is still refused and the wait reads 1.
        now += kDay - 1;
        EXPECT_FALSE(rewards.can_claim()) << "one second short of a day";
        EXPECT_EQ(rewards.seconds_until_claimable(), 1);
        now += 1;
    }
    EXPECT_EQ(claimed_days, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    EXPECT_EQ(coins, expected_coins);
    EXPECT_EQ(store.get_int(DailyRewards::kLastRewardKey, -1), 2);
}

TEST_F(DailyRewardsTest, AMissedDayStartsTheSequenceAgain) {
    auto& rewards = make();
    rewards.claim();
    now += kDay;
    rewards.claim();
    now += kDay;
    rewards.claim();  // day 3
    struct Case {
        std::int64_t after;
        int next;
    };
    // Within the window of the next day (one to two day lengths after the claim) the sequence
    // goes on; from two day lengths on it restarts.
    for (Case c : {Case{kDay, 4}, Case{2 * kDay - 1, 4}, Case{2 * kDay, 1}, Case{10 * kDay, 1}}) {
        // The third claim was made at kStart + 2 * kDay, and each case is placed relative to it.
        // The loop only asks and does not claim, so the cases do not affect each other: 172799
        // seconds after the claim day 4 is next, at 172800 it is day 1.
        now = kStart + 2 * kDay + c.after;
        EXPECT_TRUE(rewards.can_claim()) << c.after;
        EXPECT_EQ(rewards.next_day(), c.next) << c.after;
        EXPECT_EQ(rewards.next_prize()->day, c.next);
    }
    // The clock still stands at the last case, ten days after the claim, so this one pays day 1.
    rewards.claim();
    EXPECT_EQ(claimed_days.back(), 1);
}

TEST_F(DailyRewardsTest, TheClaimIsStoredUnderItsKeysBeforeTheGameHearsOfIt) {
    auto& rewards = make();
    int stored_day_seen = 0;
    rewards.set_claim_handler([&](int day, const DailyPrize& prize) {
        // Reading the store inside the handler proves the order: were the day saved after the
        // call, this would see 0.
        stored_day_seen = store.get_int(DailyRewards::kLastRewardKey, 0);
        EXPECT_EQ(day, 1);
        EXPECT_EQ(prize.amount, 100);
        EXPECT_EQ(prize.unit, "Coins");
        throw std::runtime_error("the panel is missing");
    });
    test::LogCapture log;
    // The handler's exception is logged and does not leave claim(), which still returns the prize.
    EXPECT_TRUE(rewards.claim());
    EXPECT_TRUE(log.contains(LogLevel::Error, "the panel is missing"));
    EXPECT_EQ(stored_day_seen, 1);
    EXPECT_EQ(store.get_int(DailyRewards::kLastRewardTimeKey, 0),
              kStart - DailyRewards::kTimeEpoch);
    EXPECT_FALSE(rewards.can_claim()) << "the fault did not undo the claim";
}

TEST_F(DailyRewardsTest, TheClockSetBackCountsTheNextDayFromNow) {
    auto& rewards = make();
    rewards.claim();
    // The stored claim now lies 30 days in the future. The wait is cut to one day from the new
    // time instead of 31, and the sequence then goes on with day 2 rather than restarting.
    now -= 30 * kDay;
    EXPECT_FALSE(rewards.can_claim());
    EXPECT_EQ(rewards.seconds_until_claimable(), kDay);
    now += kDay;
    EXPECT_TRUE(rewards.can_claim());
    EXPECT_EQ(rewards.next_day(), 2);
}

TEST_F(DailyRewardsTest, ADayLengthAndScheduleOfTheGamesOwn) {
    DailyRewardSettings s;
    // With a day of 60 seconds, steps of 60 land on the start of the next window. Two entries make
    // the third claim wrap to the first, and a prize with amount 0 is handed over like the others.
    s.day_length_seconds = 60;
    s.schedule = {{1, 50, "Coins", "a"}, {2, 0, "Mystery Car", "b"}};
    auto& rewards = make(s);
    std::vector<std::string> units;
    rewards.set_claim_handler([&](int, const DailyPrize& p) { units.push_back(p.unit); });
    rewards.claim();
    now += 60;
    rewards.claim();
    now += 60;
    rewards.claim();
    EXPECT_EQ(units, (std::vector<std::string>{"Coins", "Mystery Car", "Coins"}));
}

TEST_F(DailyRewardsTest, ABadStoredDayStartsAtDayOne) {
    auto& rewards = make();
    // The schedule has seven days, so 99 matches none. The stored time is exactly one day back,
    // inside the window for going on, so the restart at day 1 comes from the bad day and not from
    // a missed one.
    store.set_int(DailyRewards::kLastRewardKey, 99);
    store.set_int(DailyRewards::kLastRewardTimeKey,
                  static_cast<std::int32_t>(kStart - DailyRewards::kTimeEpoch - kDay));
    EXPECT_TRUE(rewards.can_claim());
    EXPECT_EQ(rewards.next_day(), 1);
}

TEST(DailyRewardsStoreTest, TheClaimSurvivesARestart) {
    test::TempDir dir;
    std::int64_t now = kStart;
    {
        // The inner world closes the store before the second one opens the same file, so what the
        // second run knows of the claim comes from disk. Both runs read the same `now`.
        World world;
        auto& store = world.add_service<KeyValueStore>(dir.file("prefs.db"));
        DailyRewards rewards({}, store);
        rewards.set_clock([&] { return now; });
        ASSERT_TRUE(rewards.claim());
    }
    World world;
    world.add_service<KeyValueStore>(dir.file("prefs.db"));
    auto& rewards = world.add_service<DailyRewards>();
    rewards.set_clock([&] { return now; });
    EXPECT_FALSE(rewards.can_claim());
    now += kDay;
    EXPECT_EQ(rewards.next_day(), 2);
}

TEST(DailyRewardsSettingsTest, NonsenseSettingsAreRefused) {
    World world;
    test::LogCapture log;
    DailyRewardSettings s;
    s.day_length_seconds = 0;
    // The first entry claims to be day 5 but is numbered by its position and becomes day 1. The
    // zero day length falls back to 24 hours with an error in the log.
    s.schedule = {{5, 10, "Coins", "x"}};
    DailyRewards rewards(s);
    EXPECT_EQ(rewards.settings().day_length_seconds, kDay);
    EXPECT_EQ(rewards.settings().schedule[0].day, 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "day length"));

    DailyRewardSettings empty;
    // An empty schedule is accepted and simply offers nothing: no claim is possible and the next
    // prize is null.
    empty.schedule.clear();
    DailyRewards none(empty);
    EXPECT_FALSE(none.can_claim());
    EXPECT_FALSE(none.claim());
    EXPECT_EQ(none.next_prize(), nullptr);
}

}  // namespace
}  // namespace sr
