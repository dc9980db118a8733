/*
 * Turns before moving, so each step heads for the waypoint's present position, at speed units per
 * second.
 */
#include "actors/transmove.h"

#include "platform/core/Time.h"

namespace sr {

void transmove::fixed_update() {
    const GameObject& waypoint = *at(Target, currentTarget, "Target");
    transform().look_at(waypoint.transform().position());
    transform().translate(Vec3::forward() * (speed * Time::fixed_delta_time()));
}

}  // namespace sr
