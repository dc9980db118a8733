#pragma once
// Short-lived effects and messages: each time it is enabled, `time` scaled seconds later its
// object is switched off (or destroyed with `destroy`).

#include "platform/core/Component.h"

namespace sr {

class DisableMe : public Component {
  public:
    bool destroy = false;
    float time = 0;

    void on_enable() override;

  private:
    Routine count_down();
};

}  // namespace sr
