/*
 * A Collider shaped as a box, with full edge lengths before world scale.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace sr {

class BoxCollider : public Collider {
  public:
    Vec3 size() const { return size_; }
    void set_size(Vec3 size);

    ColliderShape shape() const override;

  private:
    Vec3 size_ = Vec3::one();
};

}  // namespace sr
