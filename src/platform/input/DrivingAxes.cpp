/*
 * Keeps the latest input of each source and merges them all anew on every feed, so one source
 * letting go leaves what the others hold.
 */
#include "platform/input/DrivingAxes.h"

#include <algorithm>

namespace sr {

void DrivingAxes::feed(DrivingFeed source, const DrivingInput& input) {
    feeds_[static_cast<int>(source)] = input;
    DrivingInput c;
    for (const DrivingInput& f : feeds_) {
        c.throttle = std::max(c.throttle, f.throttle);
        c.brake = std::max(c.brake, f.brake);
        // Opposite steers cancel: -1 and 1 give 0.
        c.steer += f.steer;
        c.tilt += f.tilt;
        c.handbrake = c.handbrake || f.handbrake;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    c.tilt = std::clamp(c.tilt, -1.0f, 1.0f);
    if (c == last_combined_) return;
    // Recorded even while code drives, so a control still held afterwards writes nothing until the
    // merged value changes.
    last_combined_ = c;
    if (code_driven) return;
    throttle = c.throttle;
    brake = c.brake;
    steer = c.steer;
    tilt = c.tilt;
    handbrake = c.handbrake;
    // Let go, the axes return the way the control that held them came.
    auto held = [](const DrivingInput& f) { return f.throttle != 0 || f.brake != 0 || f.steer != 0; };
    // Pad throttle, brake or steer outweighs a key held with it.
    if (held(c)) from_switches_ = !held(fed(DrivingFeed::Gamepad));
}

}  // namespace sr
