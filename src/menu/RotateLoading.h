#pragma once
// Spins a loading icon about its local z axis by speed / 75 degrees a frame. The step is
// per frame, not per second: the icon spins faster at higher frame rates.

#include "platform/core/Component.h"

namespace sr {

class RotateLoading : public Component {
  public:
    float speed = 150;

    void update() override;
};

}  // namespace sr
