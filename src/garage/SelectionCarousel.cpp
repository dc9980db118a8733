/*
 * Holds the stepping, redraw and purchase logic common to the carousels. A step hides the items
 * and then moves CharSelected by at most one, and DisplaySelectedCharacter must follow to show the
 * new item. That redraw reads the lock key to choose between the buy and continue buttons, and
 * stores the choice if the item is owned. A purchase writes the keys first and then redraws, so
 * the same path switches the buttons over.
 */
#include "garage/SelectionCarousel.h"

#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenPosition.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {

void set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}

void set_interactable(const Ref<GameObject>& g, bool on) {
    if (g)
        if (auto* b = g->get_component<Button>()) b->set_interactable(on);
}

}  // namespace

bool SelectionCarousel::locked(int n) const {
    return PrefsStore::GetInt(rules_.lock, n) == 1;
}

void SelectionCarousel::force_first_unlocked() {
    PrefsStore::SetInt(rules_.lock, 1, 0);
}

void SelectionCarousel::set_label(int n, bool enabled) {
    if (!rules_.price_labels) return;
    Ref<Text>& label = at(price, n - 1, "price");
    if (!label) return;
    label->set_text(std::to_string(price_of(n)) + " COINS");
    label->set_enabled(enabled);
}

void SelectionCarousel::hide_all() {
    set_on(NotEnoughCoins, false);
    for (int n = 1; n <= rules_.items; ++n) {
        set_on(at(models(), n - 1, "models"), false);
        set_on(at(buy_buttons(), n - 1, "buy buttons"), false);
        show_item_extras(n, false);
        set_label(n, false);
    }
}

void SelectionCarousel::step_next() {
    if (CharSelected > 0) {
        set_on(CSleft, true);
        if (rules_.price_labels)
            if (Ref<Text>& first = at(price, 0, "price")) first->set_enabled(false);
    }
    hide_all();
    // Stops at the last item instead of wrapping; with eight items, stepping from 7 to 8 hides the
    // right arrow.
    if (CharSelected < rules_.items) CharSelected += 1;
    if (CharSelected == rules_.items) set_on(CSright, false);
}

void SelectionCarousel::step_previous() {
    if (CharSelected <= rules_.items) set_on(CSright, true);
    hide_all();
    if (CharSelected >= 2) CharSelected -= 1;
    if (CharSelected <= 1) set_on(CSleft, false);
}

void SelectionCarousel::DisplaySelectedCharacter() {
    int n = CharSelected;
    Ref<GameObject>& model = at(models(), n - 1, "models");
    Ref<GameObject>& buy = at(buy_buttons(), n - 1, "buy buttons");
    if (model) {
        model->set_active(true);
        if (rules_.place_model) {
            // Only the height is replaced; x and z stay as placed.
            Vec3 p = model->transform().local_position();
            model->transform().set_local_position({p.x, 3.89f, p.z});
        }
    }
    show_item_extras(n, true);
    // Showing a locked item leaves the stored choice alone, so it keeps the last owned item shown.
    if (locked(n)) {
        set_on(buy, true);
        set_interactable(GoButton, false);
        if (rules_.hide_go_when_locked) set_on(GoButton, false);
        set_label(n, true);
    } else {
        set_on(buy, false);
        set_interactable(GoButton, true);
        // A locked item shown before may have hidden this button.
        set_on(GoButton, true);
        set_label(n, false);
        // Item 3 is stored as 3 when one-based, as 2 otherwise.
        PrefsStore::SetInt(rules_.choice, rules_.one_based_choice ? n : n - 1);
    }
    if (rules_.reset_item_one) {
        set_on(at(buy_buttons(), 0, "buy buttons"), false);
        if (rules_.price_labels)
            if (Ref<Text>& first = at(price, 0, "price")) first->set_enabled(false);
    }
}

void SelectionCarousel::mmademe(GameObject* go) {
    if (go) go->transform().set_local_scale({0, 0, 0});
}

void SelectionCarousel::tween_joker(Vec3 from, Vec3 to) {
    if (!joker) return;
    auto* tween = joker->get_component<TweenPosition>();
    if (!tween) return;
    tween->from = from;
    tween->to = to;
    // Rewound first, so a tween that has already finished plays again.
    tween->reset_to_beginning();
    tween->play_forward();
}

void SelectionCarousel::set_fill(const Ref<GameObject>& bar, float fill) {
    if (bar)
        if (auto* img = bar->get_component<Image>()) img->set_fill_amount(fill);
}

void SelectionCarousel::buy_with_coins(const std::string& event_prefix) {
    EarnedCoins = PrefsStore::GetInt(keys::Coins);
    int cost = price_of(CharSelected);
    // Having exactly the price is enough: 5000 coins buy a 5000 item and leave 0.
    if (EarnedCoins < cost) {
        if (NotEnoughCoins) {
            NotEnoughCoins->set_active(true);
            // Refusals at 0 and 1 seconds start two timers; the one waking at 2 seconds holds an
            // old serial and leaves the notice up until 3.
            start_routine(hide_notice(++*notice_serial_));
        }
        return;
    }
    unlock_and_pay(keys::Coins, EarnedCoins - cost);
    // Must follow the payment, as the redraw reads the lock key just cleared.
    DisplaySelectedCharacter();
    if (auto* menu = world().find_object_of_type<MMController>(true)) menu->UpdateCoins();
    Analytics::LogEvent("PurchaseEvents", "PurchaseSuccessful",
                        event_prefix + std::to_string(CharSelected));
}

// The notice stays two seconds, or until the player moves to another item.
Routine SelectionCarousel::hide_notice(int serial) {
    co_await wait_seconds(2);
    if (serial == *notice_serial_) set_on(NotEnoughCoins, false);
}

// remaining is the new balance, not the amount to take off, so the balance must be read just
// before the call.
void SelectionCarousel::unlock_and_pay(const IntKey& balance, int remaining) {
    PrefsStore::SetInts(
        {{PrefsStore::Key(rules_.lock.prefix, CharSelected), 0}, {balance.name, remaining}});
}

}  // namespace sr
