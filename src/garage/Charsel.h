#pragma once
// The driver carousel: five drivers, "Character" + n lock keys, the choice in
// "SelectedCharacter" (0-based), three bars, and a sliding transition object.

#include <vector>

#include "garage/SelectionCarousel.h"

namespace sr {

class Charsel : public SelectionCarousel {
  public:
    std::vector<Ref<GameObject>> Character_BuyButton;
    Ref<GameObject> Healthstats, Experiencestats, Intelligencestats;
    std::vector<Ref<GameObject>> allcharacters;
    std::vector<int> charPrice;
    std::vector<float> fillHealth, fillExperience, fillIntelligence;
    float caltime = 0;
    float percentageTime = 0;
    bool isLerping = false;

    Charsel();

    void start() override;
    void update() override;

    void NextCharacter();
    void PreviousCharacter();
    void BuyCharacter();
    void startMeterLerp();

    static void bind(OperationTable<Charsel>& ops);

  protected:
    std::vector<Ref<GameObject>>& models() override { return allcharacters; }
    std::vector<Ref<GameObject>>& buy_buttons() override { return Character_BuyButton; }
    int price_of(int n) const override { return at(charPrice, n - 1, "charPrice"); }

  private:
    Routine next_transition();
    Routine previous_transition();
};

}  // namespace sr
