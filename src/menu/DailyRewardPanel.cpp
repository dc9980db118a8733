/*
 * Shows and claims the daily prize, asking the rewards package each time whether one is due
 * instead of keeping that state here. on_enable decides whether the window is visible; refresh
 * sets the button and status text and runs again after Claim, which leaves the window itself as it
 * is.
 */
#include "menu/DailyRewardPanel.h"

#include "platform/core/World.h"
#include "platform/sdk/DailyRewards.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sr {

void DailyRewardPanel::on_enable() {
    bool due = world().service_or_add<DailyRewards>().can_claim();
    if (window) window->set_active(due);
    refresh();
}

void DailyRewardPanel::refresh() {
    DailyRewards& rewards = world().service_or_add<DailyRewards>();
    bool due = rewards.can_claim();
    if (claimButton)
        if (auto* b = claimButton->get_component<Button>()) b->set_interactable(due);
    if (!status) return;
    if (const DailyPrize* prize = due ? rewards.next_prize() : nullptr) {
        status->set_text("Day " + std::to_string(prize->day) + ": " +
                         std::to_string(prize->amount) + " " + prize->unit);
    } else {
        // Adding 3599 before dividing rounds up to whole hours: 1 s and 3600 s both read 1 h, 3601
        // s reads 2 h.
        std::int64_t hours = (rewards.seconds_until_claimable() + 3599) / 3600;
        status->set_text("Next prize in " + std::to_string(hours) + " h");
    }
}

void DailyRewardPanel::Claim() {
    world().service_or_add<DailyRewards>().claim();
    refresh();
}

void DailyRewardPanel::Close() {
    game_object().set_active(false);
}

void DailyRewardPanel::bind(OperationTable<DailyRewardPanel>& ops) {
    ops.add("Claim", &DailyRewardPanel::Claim).add("Close", &DailyRewardPanel::Close);
}

}  // namespace sr
