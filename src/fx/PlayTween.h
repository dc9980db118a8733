#pragma once
// Restarts its object's position and scale tweens each time it is enabled: each is replaced
// by a fresh copy (start, end, curve, duration, delay and finish callbacks) that plays
// forward from its start value.

#include "platform/core/Component.h"

namespace sr {

class PlayTween : public Component {
  public:
    void on_enable() override;
};

}  // namespace sr
