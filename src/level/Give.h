#pragma once
// A generic trigger: the player driving in runs the level's event.

#include "platform/core/Component.h"

namespace sr {

class Give : public Component {
  public:
    Event OnTrg;

    void on_trigger_enter(Collider& other) override;
};

}  // namespace sr
