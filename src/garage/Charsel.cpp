/*
 * Runs a five-item carousel whose three bars fill from zero after each arrow. The arrow's routine
 * slides the joker, steps the item, starts the meter and redraws, while update() advances the bars
 * frame by frame until a second has passed. Both sides share CharSelected and the timer, so the
 * bars aim at whichever item is current in that frame.
 */
#include "garage/Charsel.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/PrefsStore.h"

namespace sr {

Charsel::Charsel()
    : SelectionCarousel({.items = 5,
                         .lock = keys::Character,
                         .choice = keys::SelectedCharacter,
                         .one_based_choice = false,
                         .price_labels = true,
                         .hide_go_when_locked = true,
                         .reset_item_one = true,
                         .place_model = false}) {}

// Fills the tables that price_of and update() index by item number minus one, hence five entries
// each. The bars are set straight to item 1's values, without the growing effect.
void Charsel::start() {
    force_first_unlocked();
    EarnedCoins = PrefsStore::GetInt(keys::Coins);
    charPrice = {0, 1000, 1500, 2000, 2500};
    fillHealth = fillExperience = fillIntelligence = {0.25f, 0.45f, 0.65f, 0.85f, 1.0f};
    set_fill(Healthstats, fillHealth[0]);
    set_fill(Experiencestats, fillExperience[0]);
    set_fill(Intelligencestats, fillIntelligence[0]);
}

void Charsel::update() {
    if (!isLerping) return;
    caltime += Time::delta_time();
    // Elapsed seconds serve directly as the fraction, so a fill lasts one second. Half a second
    // in, item 3 with a target of 0.65 stands at 0.325.
    percentageTime = caltime;
    int i = CharSelected - 1;
    set_fill(Healthstats, lerp(0.0f, at(fillHealth, i, "fillHealth"), percentageTime));
    set_fill(Experiencestats, lerp(0.0f, at(fillExperience, i, "fillExperience"), percentageTime));
    set_fill(Intelligencestats,
             lerp(0.0f, at(fillIntelligence, i, "fillIntelligence"), percentageTime));
    if (percentageTime >= 1) isLerping = false;
}

// Clearing the timer makes an arrow used during a fill start the bars again from empty.
void Charsel::startMeterLerp() {
    caltime = 0;
    isLerping = true;
}

void Charsel::NextCharacter() {
    start_routine(next_transition());
}

Routine Charsel::next_transition() {
    tween_joker({0.3f, 0, 0.5f}, {0.4f, 0, 0.5f});
    co_await wait_seconds(0.15);
    step_next();
    co_await wait_seconds(0.1);
    tween_joker({0.2f, 0, 0.5f}, {0.3f, 0, 0.5f});
    // Started after step_next(), so that update() reads the new item's targets rather than the old
    // one's.
    startMeterLerp();
    DisplaySelectedCharacter();
}

void Charsel::PreviousCharacter() {
    start_routine(previous_transition());
}

Routine Charsel::previous_transition() {
    // Mirrors the forward slide: the joker leaves towards 0.2 and returns from 0.4 to its resting
    // x of 0.3.
    tween_joker({0.3f, 0, 0.5f}, {0.2f, 0, 0.5f});
    co_await wait_seconds(0.1);
    step_previous();
    co_await wait_seconds(0.1);
    tween_joker({0.4f, 0, 0.5f}, {0.3f, 0, 0.5f});
    startMeterLerp();
    DisplaySelectedCharacter();
}

// The cost comes from charPrice through price_of, so item 3 costs 1500.
void Charsel::BuyCharacter() {
    buy_with_coins("UnlockCharacter-");
}

void Charsel::bind(OperationTable<Charsel>& ops) {
    ops.add("NextCharacter", &Charsel::NextCharacter)
        .add("PreviousCharacter", &Charsel::PreviousCharacter)
        .add("BuyCharacter", &Charsel::BuyCharacter)
        .add("DisplaySelectedCharacter", &Charsel::DisplaySelectedCharacter)
        .add("startMeterLerp", &Charsel::startMeterLerp)
        .add("mmademe", &Charsel::mmademe);
}

}  // namespace sr
