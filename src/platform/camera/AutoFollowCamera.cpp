/*
 * Each late update moves the object a fraction 1 - exp(-speed * dt) of the way to its target,
 * which keeps the easing independent of frame rate.
 */
#include "platform/camera/AutoFollowCamera.h"

#include <cmath>

#include "platform/core/World.h"

namespace sr {

void AutoFollowCamera::late_update() {
    Transform* t = target_.get();
    if (!t) return;
    float dt = world().time().delta_time;
    Transform& self = transform();
    Vec3 pos = lerp_unclamped(self.position(), t->position(), 1.0f - std::exp(-move_speed * dt));
    Vec3 fwd = t->forward();
    if (!follow_tilt) fwd.y = 0;
    Quat rot = self.rotation();
    // A vertical heading flattens to nothing, so the current rotation is kept.
    if (fwd.sqr_length() > 1e-8f)
        rot = slerp(rot, Quat::look_rotation(fwd), 1.0f - std::exp(-turn_speed * dt));
    self.set_position_and_rotation(pos, rot);
}

}  // namespace sr
