/*
 * Reads the clocks of whichever world is current at the call; set_time_scale() is the one function
 * that writes.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace sr {

namespace {
TimeState& state() {
    return World::current().time();
}
}  // namespace

float Time::delta_time() {
    const TimeState& t = state();
    return t.in_fixed_step ? t.fixed_delta_time : t.delta_time;
}
float Time::unscaled_delta_time() {
    return state().unscaled_delta_time;
}
float Time::fixed_delta_time() {
    return state().fixed_delta_time;
}
double Time::time() {
    const TimeState& t = state();
    // Switches clocks together with delta_time(), so both describe the same step.
    return t.in_fixed_step ? t.fixed_time : t.time;
}
double Time::unscaled_time() {
    return state().unscaled_time;
}
float Time::time_scale() {
    return state().time_scale;
}
void Time::set_time_scale(float scale) {
    // A negative scale is stored as 0: -0.5 becomes 0.
    state().time_scale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frame_count() {
    return state().frame_count;
}

}  // namespace sr
