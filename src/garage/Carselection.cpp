/*
 * Runs the vehicle carousel on top of the shared selection code. An arrow starts a timed routine
 * that steps the carousel, restarts the bar animation and then redraws the new item, while update
 * grows the bars frame by frame. Buying goes through the shared purchase, which calls back here
 * for the price and for the keys to write. start must run before a price or bar value is read,
 * since it fills those tables.
 */
#include "garage/Carselection.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "state/PrefsStore.h"

namespace sr {

Carselection::Carselection()
    : SelectionCarousel({.items = 8,
                         .lock = keys::Car,
                         .choice = keys::SelectedCar,
                         .one_based_choice = false,
                         .price_labels = true,
                         .hide_go_when_locked = true,
                         .reset_item_one = true,
                         .place_model = true}) {}

void Carselection::start() {
    force_first_unlocked();
    EarnedCoins = PrefsStore::GetInt(keys::Coins);
    carPrice = {0, 5000, 10000, 15000, 20000, 25000, 30000, 35000};
    fillspeed = {0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f, 0.89f, 0.9f};
    fillengine = {0.45f, 0.55f, 0.54f, 0.6f, 0.72f, 0.79f, 0.85f, 0.9f};
    filltyre = {0.25f, 0.35f, 0.45f, 0.55f, 0.57f, 0.65f, 0.75f, 0.85f};
    fillbrake = {0.45f, 0.55f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.89f};
    // The first vehicle's bars start at their final values, without the growing animation.
    set_fill(Speedstats, fillspeed[0]);
    set_fill(Enginestats, fillengine[0]);
    set_fill(Tyrestats, filltyre[0]);
    set_fill(Brakestats, fillbrake[0]);
}

// The tables are 0-based while CharSelected counts from 1. The second vehicle at t 0.5 shows half
// of its 0.45 speed, 0.225.
void Carselection::fill_bars(float t) {
    int i = CharSelected - 1;
    set_fill(Speedstats, lerp(0.0f, at(fillspeed, i, "fillspeed"), t));
    set_fill(Enginestats, lerp(0.0f, at(fillengine, i, "fillengine"), t));
    set_fill(Tyrestats, lerp(0.0f, at(filltyre, i, "filltyre"), t));
    set_fill(Brakestats, lerp(0.0f, at(fillbrake, i, "fillbrake"), t));
}

void Carselection::update() {
    if (!isLerping) return;
    currentime += Time::delta_time();
    percentageTime = currentime;
    // A frame that overshoots to 1.02 seconds is clamped, so the bars end at their table values.
    fill_bars(clamp01(percentageTime));
    if (percentageTime >= 1) isLerping = false;
}

void Carselection::checkvalue() {
    currentime = 0;
    isLerping = true;
}

void Carselection::NextCharacter() {
    // Disabled until the routine has stepped, so a second press can't start an overlapping step.
    if (CSright)
        if (auto* b = CSright->get_component<Button>()) b->set_interactable(false);
    start_routine(next_transition());
}

Routine Carselection::next_transition() {
    co_await wait_seconds(0.15);
    step_next();
    co_await wait_seconds(0.1);
    checkvalue();
    // At the last vehicle the arrow is hidden but still made interactable, so it works once
    // step_previous shows it again.
    if (CSright)
        if (auto* b = CSright->get_component<Button>()) b->set_interactable(true);
    DisplaySelectedCharacter();
}

void Carselection::PreviousCharacter() {
    start_routine(previous_transition());
}

Routine Carselection::previous_transition() {
    co_await wait_seconds(0.1);
    step_previous();
    co_await wait_seconds(0.1);
    checkvalue();
    DisplaySelectedCharacter();
}

void Carselection::show_item_extras(int n, bool on) {
    // names may be shorter than the vehicle list; vehicles past its end have no label.
    if (n - 1 < static_cast<int>(names.size()))
        if (Ref<GameObject>& label = at(names, n - 1, "names")) label->set_active(on);
}

// Buying vehicle 3 clears its lock under number 3 and marks it owned under number 2.
void Carselection::unlock_and_pay(const IntKey& balance, int remaining) {
    PrefsStore::SetInts({{PrefsStore::Key(rules().lock.prefix, CharSelected), 0},
                         {PrefsStore::Key(keys::Cars.prefix, CharSelected - 1), 1},
                         {balance.name, remaining}});
}

void Carselection::BuyCharacter() {
    buy_with_coins("UnlockCar-");
}

void Carselection::bind(OperationTable<Carselection>& ops) {
    ops.add("NextCharacter", &Carselection::NextCharacter)
        .add("PreviousCharacter", &Carselection::PreviousCharacter)
        .add("BuyCharacter", &Carselection::BuyCharacter)
        .add("DisplaySelectedCharacter", &Carselection::DisplaySelectedCharacter)
        .add("checkvalue", &Carselection::checkvalue)
        .add("mmademe", &Carselection::mmademe);
}

}  // namespace sr
