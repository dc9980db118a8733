#include "platform/input/DrivingAxes.h"

#include <algorithm>

namespace sr {

void DrivingAxes::feed(DrivingFeed source, const DrivingInput& input) {
    feeds_[static_cast<int>(source)] = input;
    DrivingInput c;
    for (const DrivingInput& f : feeds_) {
        c.throttle = std::max(c.throttle, f.throttle);
        c.brake = std::max(c.brake, f.brake);
        c.steer += f.steer;
        c.tilt += f.tilt;
        c.handbrake = c.handbrake || f.handbrake;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    c.tilt = std::clamp(c.tilt, -1.0f, 1.0f);
    if (c == last_combined_) return;
    last_combined_ = c;
    if (code_driven) return;
    throttle = c.throttle;
    brake = c.brake;
    steer = c.steer;
    tilt = c.tilt;
    handbrake = c.handbrake;
    const DrivingInput& pad = fed(DrivingFeed::Gamepad);
    from_switches_ = pad.throttle == 0 && pad.brake == 0 && pad.steer == 0;
}

}  // namespace sr
