#pragma once

#include "platform/physics/Collider.h"

namespace sr {

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    // Full height, caps included; never less than the diameter.
    float height() const { return height_; }
    void set_height(float height);
    // Axis of the capsule in the object's frame: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void set_direction(int direction);

    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace sr
