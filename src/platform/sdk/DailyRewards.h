#pragma once
// The daily-rewards package stand-in: a schedule of prizes, one claim per day. Its panel
// component (the offer, the countdown, the prize panel) is DailyRewardsPanel.
//
// Rule, with D the day length (24 h by default) and t the time since the last claim:
//   never claimed       -> claimable, day 1
//   t < D               -> not claimable yet
//   D <= t < 2D         -> claimable, the day after the last one (after the last day of the
//                          schedule, day 1 again)
//   t >= 2D             -> a day was missed: claimable, the sequence starts again at day 1
//   t < 0               -> the clock was set back: the last claim is moved to now, so the
//                          next prize comes one day length from now
// State in the store: "LastReward" = the day number last claimed (1 to the schedule's
// length), "LastRewardTime" = when, in seconds since 2020-01-01 00:00:00 UTC (fits the
// store's 32-bit integers until 2088).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sr {

class KeyValueStore;

struct DailyPrize {
    int day = 1;
    int amount = 0;
    std::string unit;    // "Coins"
    std::string sprite;  // image shown on the prize panel
};

struct DailyRewardSettings {
    std::vector<DailyPrize> schedule = default_schedule();
    std::int64_t day_length_seconds = 24 * 60 * 60;

    static std::vector<DailyPrize> default_schedule();
};

class DailyRewards : public Service {
  public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970-01-01 UTC
    using ClaimHandler = std::function<void(int day, const DailyPrize& prize)>;

    static constexpr const char* kLastRewardKey = "LastReward";
    static constexpr const char* kLastRewardTimeKey = "LastRewardTime";
    static constexpr std::int64_t kTimeEpoch = 1577836800;  // 2020-01-01 00:00:00 UTC

    // Uses the store of the current world (made on first use when missing).
    explicit DailyRewards(DailyRewardSettings settings = {});
    DailyRewards(DailyRewardSettings settings, KeyValueStore& store);

    const DailyRewardSettings& settings() const { return settings_; }
    void set_clock(Clock clock) { clock_ = std::move(clock); }
    // The game's answer to a claim (shows the prize, pays the coins).
    void set_claim_handler(ClaimHandler handler) { handler_ = std::move(handler); }

    bool can_claim();
    // The day number the next claim pays (1-based); 0 when the schedule is empty.
    int next_day();
    const DailyPrize* next_prize();
    // 0 when claimable now.
    std::int64_t seconds_until_claimable();
    // Pays the due prize: stores the claim, then reports it to the handler. None when
    // nothing is due.
    std::optional<DailyPrize> claim();

    // The package's prize panel, for the game's claim handler to fill in: the panel, its
    // image (an Image), its prize text and its coin text (Texts). Set by the scene, or
    // published by a DailyRewardsPanel when it is switched on.
    Ref<GameObject> prize_panel;
    Ref<GameObject> prize_image;
    Ref<GameObject> prize_text;
    Ref<GameObject> coin_text;

  private:
    struct State {
        bool claimable = false;
        int next_day = 0;
        std::int64_t wait = 0;
    };
    KeyValueStore& store();
    State state();

    DailyRewardSettings settings_;
    KeyValueStore* store_ = nullptr;
    Clock clock_;
    ClaimHandler handler_;
};

}  // namespace sr
