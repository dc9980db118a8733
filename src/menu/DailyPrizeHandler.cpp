#include "menu/DailyPrizeHandler.h"

#include "menu/MMController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
Text* text_of(const Ref<GameObject>& g) {
    return g ? g->get_component<Text>() : nullptr;
}
}  // namespace

void DailyPrizeHandler::install(DailyRewards& rewards) {
    DailyRewards* r = &rewards;
    rewards.set_claim_handler([r](int, const DailyPrize& prize) { handle(*r, prize); });
}

std::string DailyPrizeHandler::prize_text(const DailyPrize& prize) {
    if (prize.amount >= 1)
        return "You got " + std::to_string(prize.amount) + " " + prize.unit + "!";
    return "You got " + prize.unit + "!";
}

void DailyPrizeHandler::handle(DailyRewards& rewards, const DailyPrize& prize) {
    if (rewards.prize_panel) rewards.prize_panel->set_active(true);
    if (rewards.prize_image)
        if (auto* img = rewards.prize_image->get_component<Image>()) img->sprite = prize.sprite;
    if (Text* t = text_of(rewards.prize_text)) t->set_text(prize_text(prize));
    if (prize.amount < 1) return;
    int coins = PrefsStore::GetInt(keys::Coins) + prize.amount;
    PrefsStore::SetInt(keys::Coins, coins);
    if (Text* t = text_of(rewards.coin_text)) t->set_text(std::to_string(coins));
    // No menu loaded: the balance is paid, only the menu's texts wait for the next start.
    if (World* w = World::current_or_null())
        if (auto* menu = w->find_object_of_type<MMController>()) menu->UpdateCoins();
}

}  // namespace sr
