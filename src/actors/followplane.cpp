/*
 * Each frame takes the target's position, raised, and its yaw alone, keeping its own pitch and
 * roll.
 */
#include "actors/followplane.h"

namespace sr {

void followplane::update() {
    GameObject* target = planeTarget.get();
    if (!target) return;
    Transform& t = transform();
    t.set_position(target->transform().position() + Vec3(0, 1000, 0));
    const Vec3 own = t.euler_angles();
    t.set_euler_angles({own.x, target->transform().euler_angles().y, own.z});
}

}  // namespace sr
