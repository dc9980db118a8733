#pragma once
// Plays its object's open/close panel animation once, `delay` real seconds after the scene
// starts (also while the game is frozen).

#include "platform/core/Component.h"

namespace sr {

class PlayAutomaicAnim : public Component {
  public:
    float delay = 0;

    void start() override;

  private:
    Routine play_after_delay();
};

}  // namespace sr
