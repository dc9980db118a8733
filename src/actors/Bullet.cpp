/*
 * Moves its object forward by frame time until two unscaled seconds have passed since start(),
 * then destroys it.
 */
#include "actors/Bullet.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace sr {

void Bullet::start() {
    *started_ = Time::unscaled_time();
}

void Bullet::update() {
    if (Time::unscaled_time() - *started_ >= 2) {
        world().destroy(game_object());
        return;
    }
    transform().translate(Vec3::forward() * (0.8f * Time::delta_time()));
}

}  // namespace sr
