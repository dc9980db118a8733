// Best times, the five-best table and medals, as the store keeps them.
#include <gtest/gtest.h>

#include "level/TimeTrial.h"
#include "level/TrialRecords.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"

namespace sr {
namespace {

// TrialRecords is called statically and takes no store argument, so a test must construct a Store
// before it records or reads anything.
struct Store {
    Store() { world.add_service<KeyValueStore>(); }
    World world;
};

TEST(TrialRecordsTest, MedalThresholdsHoldOnBothSidesOfEachBoundary) {
    const MedalTimes t{.gold_ms = 14000, .silver_ms = 15000, .bronze_ms = 19500};
    struct Case {
        int ms;
        Medal medal;
    };
    // Each limit is inclusive: 14000 is still gold and 14001 is silver. Zero and negative times
    // lie below the gold limit too, yet must give None, so a plain "less or equal" comparison is
    // not enough.
    const Case cases[] = {
        {1, Medal::Gold},       {13999, Medal::Gold},   {14000, Medal::Gold},
        {14001, Medal::Silver}, {15000, Medal::Silver}, {15001, Medal::Bronze},
        {19500, Medal::Bronze}, {19501, Medal::None},   {0, Medal::None},
        {-20, Medal::None},
    };
    for (const Case& c : cases) EXPECT_EQ(medal_for(c.ms, t), c.medal) << c.ms << " ms";
    EXPECT_STREQ(medal_name(Medal::Gold), "gold");
    EXPECT_STREQ(medal_name(Medal::None), "none");
}

TEST(TrialRecordsTest, FiveBestKeepsItsOrderAndItsLength) {
    Store s;
    // Eight runs compete for five rows. After the first five the table is full; 35000 then pushes
    // out 40000, 50000 finds no place, and 10000, driven last, has to enter at the top and push
    // out 35000.
    const int times[] = {30000, 25000, 40000, 25000, 20000, 35000, 50000, 10000};
    // The rising date gives each run its own mark, which is the only way to tell the two 25000
    // rows apart.
    int date = 20270101;
    for (int ms : times) TrialRecords::record(4, {ms, ms / 10000, 1, date++}, Medal::None);
    const auto rows = TrialRecords::top_runs(4);
    const int expected[] = {10000, 20000, 25000, 25000, 30000};
    for (int i = 0; i < TrialRecords::kTopRuns; ++i) {
        ASSERT_TRUE(rows[static_cast<std::size_t>(i)]) << "row " << i;
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]->time_ms, expected[i]) << "row " << i;
    }
    // Equal times rank in the order they were driven: the first 25 s run came second.
    EXPECT_EQ(rows[2]->date, 20270102);
    EXPECT_EQ(rows[3]->date, 20270104);
    // The vehicle was recorded as ms / 10000, so the 10000 run carries vehicle 1.
    EXPECT_EQ(rows[0]->vehicle, 1);
    EXPECT_EQ(rows[0]->driver, 1);
    EXPECT_FALSE(PrefsStore::HasKey("TopTime4_5")) << "the table never grows past five rows";
    EXPECT_EQ(TrialRecords::level_best(4), 10000);
    EXPECT_EQ(TrialRecords::level_best(5), 0) << "levels keep their own tables";
}

TEST(TrialRecordsTest, BestTimesArePerVehicleAndNewBestIsAgainstTheLevel) {
    Store s;
    auto a = TrialRecords::record(2, {20000, 0, 0, 1}, Medal::Bronze);
    EXPECT_TRUE(a.new_vehicle_best);
    EXPECT_TRUE(a.new_level_best);
    EXPECT_EQ(a.previous_best_ms, 0);
    // Ranks count from 0, and a previous best of 0 means that the level had no time yet.
    EXPECT_EQ(a.rank, 0);
    auto b = TrialRecords::record(2, {22000, 3, 0, 1}, Medal::None);
    EXPECT_TRUE(b.new_vehicle_best) << "vehicle 3's first time";
    EXPECT_FALSE(b.new_level_best);
    EXPECT_EQ(b.previous_best_ms, 20000);
    EXPECT_EQ(b.rank, 1);
    // The time only ties the best, but the Gold medal is still stored: medals are kept
    // independently of whether the time is a new best.
    auto c = TrialRecords::record(2, {20000, 0, 0, 1}, Medal::Gold);
    EXPECT_FALSE(c.new_vehicle_best) << "an equal time is not a new best";
    EXPECT_FALSE(c.new_level_best);
    EXPECT_EQ(TrialRecords::best_time(2, 0), 20000);
    EXPECT_EQ(TrialRecords::best_time(2, 3), 22000);
    EXPECT_EQ(TrialRecords::best_time(2, 1), 0);
    EXPECT_EQ(TrialRecords::best_medal(2), Medal::Gold);
    TrialRecords::record(2, {30000, 0, 0, 1}, Medal::Bronze);
    EXPECT_EQ(TrialRecords::best_medal(2), Medal::Gold) << "the best medal is never lowered";
}

TEST(TrialRecordsTest, RaceTimesAndDifferencesAreFormatted) {
    EXPECT_EQ(format_race_time(15940), "0:15.940");
    // 62340 ms is one minute and 2340 ms, and the seconds are padded to two digits.
    EXPECT_EQ(format_race_time(62340), "1:02.340");
    EXPECT_EQ(format_race_diff(120), "+0.120");
    EXPECT_EQ(format_race_diff(-1500), "-1.500");
    EXPECT_EQ(format_race_diff(0), "+0.000");
}

}  // namespace
}  // namespace sr
