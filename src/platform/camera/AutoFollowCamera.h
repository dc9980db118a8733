#pragma once
// A camera rig that trails a target: its object eases toward the target's position and turns
// toward the target's heading. With no target (set_target(nullptr)) it stays where it is.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace sr {

class AutoFollowCamera : public Component {
  public:
    float move_speed = 3;      // how quickly it closes on the target's position (per second)
    float turn_speed = 1;      // how quickly it turns to the target's heading (per second)
    bool follow_tilt = false;  // also follow the target's pitch

    Transform* target() const { return target_.get(); }
    void set_target(Transform* target) { target_ = target; }

    void late_update() override;

  private:
    Ref<Transform> target_;
};

}  // namespace sr
