/*
 * Scales the turn by frame time: factor 10 at the default speed 0.1 gives one degree per second.
 */
#include "fx/planetRotate.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace sr {

void planetRotate::update() {
    const float d = Time::delta_time();
    transform().rotate({rotateFactorX * speed * d, rotateFactorY * speed * d,
                        speed * static_cast<float>(rotateFactorZ) * d});
}

}  // namespace sr
