/*
 * Shows the offer or the countdown according to the DailyRewards service, and passes claims on to
 * listeners. refresh() copies the service's answer into the objects and into run_->offered;
 * on_enable(), Claim() and the once-a-second check in update() go through it. The service holds
 * the claim state, so the panel keeps just its listeners, the last answer and a timer.
 */
#include "platform/sdk/DailyRewardsPanel.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

DailyRewards& DailyRewardsPanel::rewards() {
    return world().service_or_add<DailyRewards>();
}

std::string DailyRewardsPanel::format_wait(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    // 3661 s gives 01:01:01 and 90000 s gives 25:00:00, as %02 sets a least width and cuts
    // nothing. Even the largest 64-bit wait fits the 32 bytes.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

void DailyRewardsPanel::refresh() {
    DailyRewards& r = rewards();
    Run& run = *run_;
    run.since_check = 0;
    run.offered = r.can_claim();
    if (GameObject* p = claim_panel.get()) p->set_active(run.offered);
    if (Text* t = day_text.get(); t && run.offered)
        t->set_text("Day " + std::to_string(r.next_day()));
    if (Text* t = countdown_text.get())
        t->set_text(run.offered ? std::string() : format_wait(r.seconds_until_claimable()));
}

Text* DailyRewardsPanel::prize_text_of() const {
    return prize_text ? prize_text->get_component<Text>() : nullptr;
}

Text* DailyRewardsPanel::coin_text_of() const {
    return coin_text ? coin_text->get_component<Text>() : nullptr;
}

void DailyRewardsPanel::on_enable() {
    DailyRewards& r = rewards();
    // An unset reference must not wipe one that the scene has set on the service.
    if (prize_panel) r.prize_panel = prize_panel;
    if (prize_image) r.prize_image = prize_image;
    if (prize_text) r.prize_text = prize_text;
    if (coin_text) r.coin_text = coin_text;
    refresh();
}

void DailyRewardsPanel::update() {
    Run& run = *run_;
    // A standing offer is not polled; it stays as it is until something calls refresh().
    if (run.offered) return;
    run.since_check += world().time().unscaled_delta_time;
    if (run.since_check >= 1) refresh();
}

void DailyRewardsPanel::Claim() {
    std::optional<DailyPrize> prize = rewards().claim();
    // Runs even when nothing was paid, which corrects an outdated offer. It comes before the
    // listeners, so it cannot undo what they show or write.
    refresh();
    if (!prize) return;
    // A copy: a listener may add listeners.
    std::vector<ClaimListener> listeners = run_->listeners;
    for (auto& l : listeners) guarded(this, "daily prize claim", [&] { l(prize->day, *prize); });
}

void DailyRewardsPanel::show_prize(const DailyPrize& prize) {
    if (Image* img = prize_image ? prize_image->get_component<Image>() : nullptr)
        img->sprite = prize.sprite;
    if (GameObject* p = prize_panel.get()) p->set_active(true);
}

void DailyRewardsPanel::Close() {
    // run_->offered is left alone, so an unclaimed offer closed here stays hidden until the next
    // refresh(): update() does not poll while the flag is set.
    if (GameObject* p = prize_panel.get()) p->set_active(false);
    if (GameObject* p = claim_panel.get()) p->set_active(false);
}

void DailyRewardsPanel::bind(OperationTable<DailyRewardsPanel>& ops) {
    ops.add("Claim", &DailyRewardsPanel::Claim);
    ops.add("Close", &DailyRewardsPanel::Close);
}

}  // namespace sr
