#pragma once
// A wheel of the player's vehicle with the game's four settings: which contact flag of the
// vehicle's PlayerScript it owns, and whether (and above which suspension force) it reports
// hard landings. Each of the vehicle controller's per-wheel steps it updates its flag from
// its own ground contact; without a PlayerScript it does nothing.

#include <cstdint>

#include "platform/physics/WheelCollider.h"

namespace sr {

class PlayerScript;

enum class WheelPosition { FL = 0, FR = 1, RL = 2, RR = 3 };

class PlayerWheel : public WheelCollider {
  public:
    WheelPosition wheelPosition = WheelPosition::FL;
    bool sendHardLandingMessage = false;
    std::int32_t hardLandingThreshold = 10000;  // newtons
    Ref<PlayerScript> playerScript;

    void wheel_step(VehicleController& vehicle, int index) override;
};

}  // namespace sr
