#pragma once
// What the four selection carousels share: one item shown at a time, arrows that step
// through the items, a buy button for a locked item and the continue button for an owned
// one, and the choice key written when an owned item is shown. Each member fills in its
// counts, keys and labels (CarouselRules) and its own transitions and bars.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "state/Keys.h"

namespace sr {

class Text;

struct CarouselRules {
    int items = 1;
    KeyFamily lock = keys::Car;  // 1 = locked (the default), 0 = owned
    IntKey choice = keys::SelectedCar;
    bool one_based_choice = false;
    bool price_labels = true;  // price + " COINS" on each item's label
    bool hide_go_when_locked = true;
    bool reset_item_one = true;  // item 1's buy button hidden after every redraw
    bool place_model = false;    // the shown model's local y set to 3.89
};

class SelectionCarousel : public Component {
  public:
    int EarnedCoins = 0;
    Ref<GameObject> joker;
    Ref<GameObject> CSright;
    Ref<GameObject> CSleft;
    int CharSelected = 1;
    Ref<GameObject> GoButton;
    Ref<Text> earnedCoinsText;
    Ref<GameObject> NotEnoughCoins;
    int buyChar = 0;
    std::vector<Ref<Text>> price;

    // Redraw for the item shown.
    void DisplaySelectedCharacter();
    // Sets the scale of a UI object to zero.
    void mmademe(GameObject* go);

    const CarouselRules& rules() const { return rules_; }
    bool locked(int n) const;

  protected:
    explicit SelectionCarousel(CarouselRules rules) : rules_(rules) {}

    virtual std::vector<Ref<GameObject>>& models() = 0;
    virtual std::vector<Ref<GameObject>>& buy_buttons() = 0;
    virtual int price_of(int /*n*/) const { return 0; }
    // Extra per-item objects shown with the item (driver stats); hidden in the step.
    virtual void show_item_extras(int /*n*/, bool /*on*/) {}

    // The transitions' step: every item hidden, labels reset, then one item on.
    void step_next();
    void step_previous();
    // The fill of a statistics bar (the Image on `bar`); a missing bar is skipped.
    static void set_fill(const Ref<GameObject>& bar, float fill);
    // Plays joker's position tween once from `from` to `to`.
    void tween_joker(Vec3 from, Vec3 to);
    // Buys the shown item with "Coins": refused (the not-enough notice) below the price;
    // otherwise paid, redrawn, the menu's coin labels refreshed and the purchase logged as
    // `event_prefix` + item number.
    void buy_with_coins(const std::string& event_prefix);
    // Unlocks item n and pays for it in one store transaction.
    virtual void unlock_and_pay(const IntKey& balance, int remaining);
    void force_first_unlocked();

  private:
    // A later refusal restarts the two seconds.
    Routine hide_notice(int serial);
    Fresh<int> notice_serial_;
    void hide_all();
    void set_label(int n, bool enabled);

    CarouselRules rules_;
};

}  // namespace sr
