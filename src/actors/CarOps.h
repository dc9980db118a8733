#pragma once
// The game's respawn operations and flags of the player's vehicle controller, as the health
// rules call them. One place, so the call sites do not depend on how the controller offers
// them.

namespace sr {

class VehicleController;

namespace car_ops {

// The rolled-over respawn check.
void ResetCar(VehicleController& controller);
// Respawns the vehicle above the last checkpoint.
void ResetCaronCheckpoint(VehicleController& controller);
// No more rolled-over respawns (an explosion is on its way).
void set_restestCar(VehicleController& controller);

}  // namespace car_ops
}  // namespace sr
