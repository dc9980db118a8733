/*
 * Runs a four-item carousel on top of the shared base. An arrow starts a routine that slides the
 * joker away, changes the item while it is gone, slides it back and redraws. CharSelected carries
 * the choice between those steps, so the redraw has to come after the step. A purchase acts on the
 * item currently selected and takes its price from the caller.
 */
#include "garage/CharacterSelectionController.h"

#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

// With price_labels off, the base never touches the price list, so that list may stay empty, and
// price_of keeps its default of 0.
CharacterSelectionController::CharacterSelectionController()
    : SelectionCarousel({.items = 4,
                         .lock = keys::Character,
                         .choice = keys::SelectedCharacter,
                         .one_based_choice = true,
                         .price_labels = false,
                         .hide_go_when_locked = false,
                         .reset_item_one = true,
                         .place_model = false}) {}

void CharacterSelectionController::start() {
    force_first_unlocked();
    EarnedCoins = PrefsStore::GetInt(keys::EarnedCoins);
}

// An empty stats list is accepted and skipped. A filled one is indexed by n - 1, so it needs an
// entry for each of the four items, though an entry may be null.
void CharacterSelectionController::show_item_extras(int n, bool on) {
    if (stats.empty()) return;
    if (Ref<GameObject>& s = at(stats, n - 1, "stats")) s->set_active(on);
}

void CharacterSelectionController::NextCharacter() {
    start_routine(next_transition());
}

Routine CharacterSelectionController::next_transition() {
    tween_joker({0, 0, 0}, {-5, 0, 0});
    co_await wait_seconds(0.15);
    step_next();
    co_await wait_seconds(0.25);
    // The joker left towards x = -5 and comes back from x = 2, so it seems to pass through;
    // previous_transition mirrors the signs.
    tween_joker({2, 0, 0}, {0, 0, 0});
    DisplaySelectedCharacter();
}

void CharacterSelectionController::PreviousCharacter() {
    start_routine(previous_transition());
}

Routine CharacterSelectionController::previous_transition() {
    tween_joker({0, 0, 0}, {5, 0, 0});
    co_await wait_seconds(0.15);
    step_previous();
    co_await wait_seconds(0.25);
    tween_joker({-2, 0, 0}, {0, 0, 0});
    DisplaySelectedCharacter();
}

// The balance is read again from the store, so changes since start() count. A balance equal to the
// price is enough: 500 coins with val 500 leaves 0.
void CharacterSelectionController::BuyCharacter(int val) {
    buyChar = val;
    EarnedCoins = PrefsStore::GetInt(keys::EarnedCoins);
    if (EarnedCoins < val) {
        if (NotEnoughCoins) NotEnoughCoins->set_active(true);
        return;
    }
    EarnedCoins -= val;
    // The unlock must be stored before the redraw, which reads the lock back and then hides the
    // buy button and saves the item as the choice.
    unlock_and_pay(keys::EarnedCoins, EarnedCoins);
    DisplaySelectedCharacter();
    if (earnedCoinsText) earnedCoinsText->set_text(std::to_string(EarnedCoins));
    if (congratulationPanel) congratulationPanel->set_active(true);
}

void CharacterSelectionController::bind(OperationTable<CharacterSelectionController>& ops) {
    ops.add("NextCharacter", &CharacterSelectionController::NextCharacter)
        .add("PreviousCharacter", &CharacterSelectionController::PreviousCharacter)
        .add("BuyCharacter", &CharacterSelectionController::BuyCharacter)
        .add("DisplaySelectedCharacter", &CharacterSelectionController::DisplaySelectedCharacter)
        .add("mmademe", &CharacterSelectionController::mmademe);
}

}  // namespace sr
