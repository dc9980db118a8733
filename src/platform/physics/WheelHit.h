#pragma once
// Where a wheel touches the ground, as of the last physics step.

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sr {

class Collider;

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    float force = 0;  // suspension force in newtons; 0 while airborne
    Ref<Collider> collider;
    Vec3 forward_dir;
    Vec3 sideways_dir;
    float sideways_slip = 0;  // sideways speed of the contact patch, m/s
    float skid = 0;           // 0 gripping .. 1 sliding
};

}  // namespace sr
