#pragma once
// The daily-reward panel of the menu: when a prize is due its window shows what the prize is
// and claims it through the daily-rewards package, which reports the claim to the game's
// handler. With nothing due the window stays hidden.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Text;

class DailyRewardPanel : public Component {
  public:
    Ref<GameObject> window;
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
