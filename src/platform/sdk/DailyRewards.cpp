/*
 * Decides from two stored numbers, the last day paid and the time of that claim, whether a prize
 * is due and which one. state() does the reckoning, and the queries and claim() call it afresh, so
 * there is no cached answer to go stale. claim() then writes both numbers back and tells the
 * handler. The queries are not read-only: state() rewrites the claim time when the clock has gone
 * backwards.
 */
#include "platform/sdk/DailyRewards.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace sr {

namespace {
std::int64_t system_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The store holds 32-bit integers: seconds since the package's epoch, clamped.
std::int32_t stamp_of(std::int64_t unix_seconds) {
    // Clamped while still 64-bit, because narrowing an out-of-range value first would give an
    // unrelated time.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        unix_seconds - DailyRewards::kTimeEpoch, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::vector<DailyPrize> DailyRewardSettings::default_schedule() {
    return {
        {1, 100, "Coins", "daily_coins_1"}, {2, 150, "Coins", "daily_coins_2"},
        {3, 200, "Coins", "daily_coins_3"}, {4, 250, "Coins", "daily_coins_4"},
        {5, 300, "Coins", "daily_coins_5"}, {6, 400, "Coins", "daily_coins_6"},
        {7, 1000, "Coins", "daily_chest"},
    };
}

DailyRewards::DailyRewards(DailyRewardSettings settings)
    : settings_(std::move(settings)), clock_(system_seconds) {
    // With a length of 0, state() would count any elapsed time as a missed day and offer day 1
    // without end.
    if (settings_.day_length_seconds < 1) {
        log_error("daily rewards: a day length of ", settings_.day_length_seconds,
                  " s is refused; using 24 h");
        settings_.day_length_seconds = 24 * 60 * 60;
    }
    if (settings_.schedule.empty()) log_error("daily rewards: the prize schedule is empty");
    for (std::size_t i = 0; i < settings_.schedule.size(); ++i) {
        // The sequence is the list's order; the day numbers it reports follow it.
        int day = static_cast<int>(i) + 1;
        if (settings_.schedule[i].day != day) {
            log_warning("daily rewards: prize ", i, " says day ", settings_.schedule[i].day,
                        "; it is paid as day ", day);
            settings_.schedule[i].day = day;
        }
    }
}

DailyRewards::DailyRewards(DailyRewardSettings settings, KeyValueStore& store)
    : DailyRewards(std::move(settings)) {
    store_ = &store;
}

KeyValueStore& DailyRewards::store() {
    // When no store was given it is looked up on each call, so the service follows the current
    // world.
    return store_ ? *store_ : World::current().service_or_add<KeyValueStore>();
}

DailyRewards::State DailyRewards::state() {
    State s;
    const int days = static_cast<int>(settings_.schedule.size());
    if (days == 0) return s;
    KeyValueStore& kv = store();
    const std::int64_t now = clock_();
    auto last_time = kv.get(kLastRewardTimeKey);
    // The stored time alone tells whether anything was claimed; a stored day without it is
    // ignored.
    if (!last_time) return {true, 1, 0};
    const int last_day = kv.get_int(kLastRewardKey, 0);
    const std::int64_t day = settings_.day_length_seconds;
    std::int64_t elapsed = now - (kTimeEpoch + *last_time);
    if (elapsed < 0) {
        log_warning("daily rewards: the clock is behind the last claim; counting from now");
        // Written back so that the wait runs down from here on; otherwise each call would start it
        // over until the clock caught up. The last day is kept, so the sequence goes on.
        kv.set_int(kLastRewardTimeKey, stamp_of(now));
        elapsed = 0;
    }
    // With 7 prizes, a last day of 3 leads to 4, while 7, or a stored number outside the schedule,
    // leads to 1. At 24 h a day, 3600 s elapsed leaves a wait of 82800 s, 90000 s is claimable as
    // the following day, and 172800 s restarts at day 1.
    const bool in_sequence = last_day >= 1 && last_day < days;
    if (elapsed < day) return {false, in_sequence ? last_day + 1 : 1, day - elapsed};
    if (elapsed >= 2 * day) return {true, 1, 0};
    return {true, in_sequence ? last_day + 1 : 1, 0};
}

bool DailyRewards::can_claim() {
    return state().claimable;
}

int DailyRewards::next_day() {
    return state().next_day;
}

const DailyPrize* DailyRewards::next_prize() {
    int day = state().next_day;
    // Day 0 marks an empty schedule, which has no entry to index.
    return day >= 1 ? &at(settings_.schedule, day - 1, "daily prizes") : nullptr;
}

std::int64_t DailyRewards::seconds_until_claimable() {
    return state().wait;
}

std::optional<DailyPrize> DailyRewards::claim() {
    State s = state();
    if (!s.claimable) {
        log_debug("daily rewards: nothing to claim for another ", s.wait, " s");
        return std::nullopt;
    }
    DailyPrize prize = at(settings_.schedule, s.next_day - 1, "daily prizes");
    const std::int64_t now = clock_();
    const std::int32_t stamp = stamp_of(now);
    // Compared in 64 bits, so a difference means that stamp_of() had to clamp.
    if (stamp != now - kTimeEpoch)
        log_warning("daily rewards: the clock is outside 1952-2088; the claim time is clamped");
    // Stored before the game hears of it: a fault in the handler cannot pay twice.
    KeyValueStore& kv = store();
    kv.set_int(kLastRewardKey, s.next_day);
    kv.set_int(kLastRewardTimeKey, stamp);
    log_debug("daily rewards: claimed day ", s.next_day, ": ", prize.amount, " ", prize.unit);
    if (handler_) guarded(nullptr, "daily reward claim", [&] { handler_(s.next_day, prize); });
    return prize;
}

}  // namespace sr
