/*
 * Runs a clock from the moment of enabling and derives from it how far the highlight has swept, or
 * -1 between sweeps.
 */
#include "platform/ui/Shine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace sr {

float Shine::highlight() const {
    if (!is_active_and_enabled() || duration <= 0) return -1;
    // Duration 1 and interval 2 make a cycle of 3: time 3.5 gives 0.5, time 4.5 gives -1.
    double cycle = static_cast<double>(duration) + std::max(0.0f, interval);
    double t = std::fmod(run_->time, cycle);
    return t < duration ? static_cast<float>(t / duration) : -1.0f;
}

void Shine::on_enable() {
    run_->time = 0;
}

void Shine::update() {
    const TimeState& t = world().time();
    run_->time += ignore_time_scale ? t.unscaled_delta_time : t.delta_time;
}

}  // namespace sr
