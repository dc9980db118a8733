#pragma once
// The daily-reward panel of the menu: shows what today's prize is (or when the next one
// comes) and claims it through the daily-rewards package, which reports the claim to the
// game's handler.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Text;

class DailyRewardPanel : public Component {
  public:
    Ref<Text> status;
    Ref<GameObject> claimButton;

    void on_enable() override;

    void Claim();
    void Close();

    static void bind(OperationTable<DailyRewardPanel>& ops);

  private:
    void refresh();
};

}  // namespace sr
