#pragma once
// The driving axes of the player's vehicle. Keyboard, on-screen buttons, scripts and the
// autopilot all write here; the vehicle controller reads it (unless code drives it).
//
// Scripts and the autopilot write the fields directly. The keyboard, the on-screen controls
// and the gamepads hand in what they hold through feed(); their combined value is written only when
// it changes (a key pressed or let go), so a value set by code stands until a player touches
// a control. With `code_driven` set the feeds are ignored altogether.

#include "platform/core/World.h"

namespace sr {

// What one source of player input holds.
struct DrivingInput {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float tilt = 0;
    bool handbrake = false;
    bool operator==(const DrivingInput&) const = default;
};

enum class DrivingFeed { Keyboard, Screen, Gamepad, Count };

class DrivingAxes : public Service {
  public:
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1 (left) .. 1 (right)
    float tilt = 0;      // -1 (nose up) .. 1 (nose down), the in-air pitch input (Q is +1)
    bool handbrake = false;
    bool code_driven = false;  // scripts or the autopilot own the axes

    void clear() {
        throttle = brake = steer = tilt = 0;
        handbrake = false;
    }

    void feed(DrivingFeed source, const DrivingInput& input);
    // The axes hold what keys or on-screen controls gave (on or off, to be eased in), not
    // a pad's analogue travel or values written by code.
    bool ramps() const { return !code_driven && from_switches_; }
    const DrivingInput& fed(DrivingFeed source) const { return feeds_[static_cast<int>(source)]; }

  private:
    DrivingInput feeds_[static_cast<int>(DrivingFeed::Count)];
    DrivingInput last_combined_;
    bool from_switches_ = false;
};

}  // namespace sr
