#pragma once
// A ray from a camera through a screen point (for picking with the physics ray cast).

#include "platform/core/Math.h"

namespace sr {

struct ScreenRay {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace sr
