/*
 * Moves and spins its object by rates multiplied by the frame's length, so frame rate does not
 * change the speed.
 */
#include "actors/MoveMe.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace sr {

void MoveMe::start() {
    if (mybool) start_routine(destroy_later());
}

Routine MoveMe::destroy_later() {
    co_await wait_seconds(4);
    world().destroy(game_object());
}

void MoveMe::update() {
    if (Time::time_scale() != 1.0f) return;
    const float dt = Time::delta_time();
    // The direction factor scales z alone: -1 reverses forward travel.
    if (translate)
        transform().translate(
            {translation.x * dt, translation.y * dt, translation.z * direction * dt});
    if (rotate) transform().rotate(rotation * dt);
}

}  // namespace sr
