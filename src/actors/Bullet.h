#pragma once
// A short-lived flying visual: it moves along its forward axis at 0.8 units per second and
// destroys itself 2 real seconds after the scene starts. Others know it by the tag "Bullet".

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class Bullet : public Component {
  public:
    void start() override;
    void update() override;

  private:
    Fresh<double> started_;  // real time
};

}  // namespace sr
