#pragma once
// The vehicle carousel: eight vehicles, "Car" + n lock keys, the choice in "SelectedCar"
// (0-based), four statistic bars that grow from empty in one second. It is the menu's one
// garage: a vehicle bought here is also marked in the "Cars" keys (0-based) in the same
// store transaction, so every record of owned vehicles agrees.

#include <vector>

#include "garage/SelectionCarousel.h"

namespace sr {

class Carselection : public SelectionCarousel {
  public:
    std::vector<Ref<GameObject>> Character_BuyButton;
    Ref<GameObject> Speedstats, Enginestats, Tyrestats, Brakestats;
    std::vector<Ref<GameObject>> allcharacters;
    std::vector<Ref<GameObject>> names;  // optional name label per vehicle, shown with it
    std::vector<int> carPrice;
    std::vector<float> fillspeed, fillengine, filltyre, fillbrake;
    float currentime = 0;
    float percentageTime = 0;
    bool isLerping = false;

    Carselection();

    void start() override;
    void update() override;

    void NextCharacter();
    void PreviousCharacter();
    void BuyCharacter();
    void checkvalue();

    static void bind(OperationTable<Carselection>& ops);

  protected:
    std::vector<Ref<GameObject>>& models() override { return allcharacters; }
    std::vector<Ref<GameObject>>& buy_buttons() override { return Character_BuyButton; }
    int price_of(int n) const override { return at(carPrice, n - 1, "carPrice"); }
    void show_item_extras(int n, bool on) override;
    void unlock_and_pay(const IntKey& balance, int remaining) override;

  private:
    Routine next_transition();
    Routine previous_transition();
    void fill_bars(float t);
};

}  // namespace sr
