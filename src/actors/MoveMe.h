#pragma once
// A generic mover and spinner (obstacles, collected coins). It acts only at time scale
// exactly 1, so it stands still when the game is paused or slowed. With `mybool` its object
// is destroyed 4 s after the scene starts.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

class MoveMe : public Component {
  public:
    bool translate = false;
    float direction = 1;
    Vec3 translation;  // units per second, own axes
    bool rotate = false;
    Vec3 rotation;  // degrees per second, own axes
    bool mybool = false;

    void start() override;
    void update() override;

  private:
    Routine destroy_later();
};

}  // namespace sr
