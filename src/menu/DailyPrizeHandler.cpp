/*
 * Shows a claimed prize, pays its coins and refreshes the balance texts. install registers a
 * callback that forwards to handle, which also works with no panel: the display steps are skipped
 * and the payment still happens.
 */
#include "menu/DailyPrizeHandler.h"

#include "menu/MMController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

void DailyPrizeHandler::install(DailyRewards& rewards, Ref<DailyRewardsPanel> views) {
    // The callback keeps the Ref and resolves it at each claim, so handle gets whatever panel
    // there is at that moment, or null.
    rewards.set_claim_handler(
        [views](int, const DailyPrize& prize) { handle(views.get(), prize); });
}

std::string DailyPrizeHandler::prize_text(const DailyPrize& prize) {
    if (prize.amount >= 1)
        return "You got " + std::to_string(prize.amount) + " " + prize.unit + "!";
    return "You got " + prize.unit + "!";
}

void DailyPrizeHandler::handle(const DailyRewardsPanel* views, const DailyPrize& prize) {
    if (views) {
        if (GameObject* panel = views->prize_panel.get()) panel->set_active(true);
        if (GameObject* g = views->prize_image.get())
            if (Image* img = g->get_component<Image>()) img->sprite = prize.sprite;
        if (GameObject* g = views->prize_text.get())
            if (Text* t = g->get_component<Text>()) t->set_text(prize_text(prize));
    }
    // A prize below one coin has been shown by now but adds nothing to the balance.
    if (prize.amount < 1) return;
    int coins = PrefsStore::AddInt(keys::Coins, prize.amount);
    if (views)
        if (GameObject* g = views->coin_text.get())
            if (Text* t = g->get_component<Text>()) t->set_text(std::to_string(coins));
    // No menu loaded: the balance is paid, only the menu's texts wait for the next start.
    if (World* w = World::current_or_null())
        if (auto* menu = w->find_object_of_type<MMController>()) menu->UpdateCoins();
}

}  // namespace sr
