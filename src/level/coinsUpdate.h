#pragma once
// A coin on the track. When the player drives through it (and the vehicle is not damaged)
// the coin counter pulses to `fontsizeValue`, the coin's sound plays, the counter goes up by
// one, the coin starts moving (its MoveMe) and is gone 0.6 s later. A damaged vehicle
// leaves coins where they are.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class GameManagerScript;
class UIController;

class coinsUpdate : public Component {
  public:
    Ref<UIController> ui;
    int fontsizeValue = 56;

    void start() override;
    void on_trigger_enter(Collider& other) override;

  private:
    Routine pick_up();
    Ref<GameManagerScript> gm_;
    Fresh<bool> picked_;
};

}  // namespace sr
