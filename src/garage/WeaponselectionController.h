#pragma once
// A six-weapon carousel. It shares the "Character" + n lock keys with the drivers (weapon 3
// and driver 3 unlock together) and writes the choice to "SelectedCharacter" 1-based.

#include <vector>

#include "garage/SelectionCarousel.h"

namespace sr {

class WeaponselectionController : public SelectionCarousel {
  public:
    std::vector<Ref<GameObject>> Weapon_BuyButton;
    std::vector<Ref<GameObject>> allweapons;
    std::vector<int> gunPrice;

    WeaponselectionController();

    void start() override;

    void NextCharacter();
    void PreviousCharacter();
    void BuyCharacter();

    static void bind(OperationTable<WeaponselectionController>& ops);

  protected:
    std::vector<Ref<GameObject>>& models() override { return allweapons; }
    std::vector<Ref<GameObject>>& buy_buttons() override { return Weapon_BuyButton; }
    int price_of(int n) const override { return at(gunPrice, n - 1, "gunPrice"); }

  private:
    Routine next_transition();
    Routine previous_transition();
};

}  // namespace sr
