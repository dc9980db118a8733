#pragma once
// The pose and lens a camera is asked to take.

#include "platform/core/Math.h"

namespace sr {

struct CameraState {
    Vec3 position;
    Quat rotation;
    float field_of_view = 60;  // vertical, degrees
};

}  // namespace sr
