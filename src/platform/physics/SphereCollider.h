/*
 * A collider described by a single radius, 0.5 unless set, which shape() reports as a sphere.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace sr {

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);

    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace sr
