/*
 * Turns an object by blending Euler angles before building the quaternion, so a tween from 0 to
 * 270 degrees passes 135 halfway.
 */
#include "platform/ui/TweenRotation.h"

#include "platform/core/Transform.h"

namespace sr {

Vec3 TweenRotation::current() const {
    return world_space ? transform().euler_angles() : transform().local_euler_angles();
}

void TweenRotation::apply(float value) {
    Quat q = Quat::euler(lerp_unclamped(from, to, value));
    if (world_space)
        transform().set_rotation(q);
    else
        transform().set_local_rotation(q);
}

}  // namespace sr
