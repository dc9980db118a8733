#pragma once
// The game's answer to a daily prize claimed through the daily-rewards package: shows the
// package's prize panel, pays a prize of one or more coins, and refreshes the coin texts.

#include "platform/core/Ref.h"
#include "platform/sdk/DailyRewards.h"
#include "platform/sdk/DailyRewardsPanel.h"

namespace sr {

class DailyPrizeHandler {
  public:
    // Sets the claim handler of `rewards` (the world's package); the prize is shown on the
    // package panel's prize views when there is one.
    static void install(DailyRewards& rewards, Ref<DailyRewardsPanel> views = {});
    static void handle(const DailyRewardsPanel* views, const DailyPrize& prize);
    // "You got 100 Coins!" for an amount, "You got <unit>!" for a prize without one.
    static std::string prize_text(const DailyPrize& prize);
};

}  // namespace sr
