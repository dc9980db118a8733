#pragma once
// A four-driver carousel that pays from its own balance "EarnedCoins"; the price comes
// with the buy button. The choice goes to "SelectedCharacter" 1-based.

#include <vector>

#include "garage/SelectionCarousel.h"

namespace sr {

class CharacterSelectionController : public SelectionCarousel {
  public:
    std::vector<Ref<GameObject>> Character_BuyButton;
    std::vector<Ref<GameObject>> allCharacters;
    std::vector<Ref<GameObject>> stats;  // per driver, shown with it
    Ref<GameObject> congratulationPanel;

    CharacterSelectionController();

    void start() override;

    void NextCharacter();
    void PreviousCharacter();
    void BuyCharacter(int val);

    static void bind(OperationTable<CharacterSelectionController>& ops);

  protected:
    std::vector<Ref<GameObject>>& models() override { return allCharacters; }
    std::vector<Ref<GameObject>>& buy_buttons() override { return Character_BuyButton; }
    void show_item_extras(int n, bool on) override;

  private:
    Routine next_transition();
    Routine previous_transition();
};

}  // namespace sr
