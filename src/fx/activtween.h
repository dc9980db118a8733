#pragma once
// Starts a position tween when the player's vehicle enters its trigger volume.

#include "platform/core/Component.h"

namespace sr {

class TweenPosition;

class activtween : public Component {
  public:
    Ref<TweenPosition> tp;

    void on_trigger_enter(Collider& other) override;
};

}  // namespace sr
