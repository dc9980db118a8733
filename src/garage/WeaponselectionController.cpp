/*
 * Runs a six-item carousel with neither a sliding object nor bars. An arrow starts a routine that
 * steps the shared item number and redraws a tenth of a second later; in between no item is
 * visible. Purchases use the base's coin path with prices from gunPrice.
 */
#include "garage/WeaponselectionController.h"

#include "platform/core/World.h"
#include "state/PrefsStore.h"

namespace sr {

// Because reset_item_one is off, item 1's buy button follows its lock alone, which start() clears.
WeaponselectionController::WeaponselectionController()
    : SelectionCarousel({.items = 6,
                         .lock = keys::Character,
                         .choice = keys::SelectedCharacter,
                         .one_based_choice = true,
                         .price_labels = true,
                         .hide_go_when_locked = false,
                         .reset_item_one = false,
                         .place_model = false}) {}

void WeaponselectionController::start() {
    force_first_unlocked();
    EarnedCoins = PrefsStore::GetInt(keys::Coins);
    // Indexed by item number minus one, so there is one entry per item: item 4 costs 20000.
    gunPrice = {0, 10000, 15000, 20000, 25000, 30000};
}

void WeaponselectionController::NextCharacter() {
    start_routine(next_transition());
}

Routine WeaponselectionController::next_transition() {
    step_next();
    co_await wait_seconds(0.1);
    DisplaySelectedCharacter();
}

void WeaponselectionController::PreviousCharacter() {
    start_routine(previous_transition());
}

// Going back first leaves the old item on screen for 0.1 s, whereas going forward hides it at
// once.
Routine WeaponselectionController::previous_transition() {
    co_await wait_seconds(0.1);
    step_previous();
    co_await wait_seconds(0.1);
    DisplaySelectedCharacter();
}

// The item number is appended to the prefix, so buying item 3 is logged as UnlockCharacter-3.
void WeaponselectionController::BuyCharacter() {
    buy_with_coins("UnlockCharacter-");
}

void WeaponselectionController::bind(OperationTable<WeaponselectionController>& ops) {
    ops.add("NextCharacter", &WeaponselectionController::NextCharacter)
        .add("PreviousCharacter", &WeaponselectionController::PreviousCharacter)
        .add("BuyCharacter", &WeaponselectionController::BuyCharacter)
        .add("DisplaySelectedCharacter", &WeaponselectionController::DisplaySelectedCharacter)
        .add("mmademe", &WeaponselectionController::mmademe);
}

}  // namespace sr
