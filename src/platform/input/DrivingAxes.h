#pragma once
// The driving axes of the player's vehicle. Keyboard, on-screen buttons, scripts and the
// autopilot all write here; the vehicle controller reads it (unless code drives it).

#include "platform/core/World.h"

namespace sr {

class DrivingAxes : public Service {
  public:
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1 (left) .. 1 (right)
    float tilt = 0;      // -1 (nose down) .. 1 (nose up), the in-air pitch input
    bool handbrake = false;

    void clear() { *this = DrivingAxes{}; }
};

}  // namespace sr
