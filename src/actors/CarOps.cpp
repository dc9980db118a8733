#include "actors/CarOps.h"

#include "level/CarController.h"
#include "platform/core/Log.h"

namespace sr::car_ops {

namespace {
// Only the player's controller carries the respawn rules; an enemy's plain one has none.
CarController* game_controller(VehicleController& controller) {
    auto* car = dynamic_cast<CarController*>(&controller);
    if (!car) log_debug(controller.name(), ": no respawn rules on this vehicle");
    return car;
}
}  // namespace

void ResetCar(VehicleController& controller) {
    if (CarController* car = game_controller(controller)) car->ResetCar();
}

void ResetCaronCheckpoint(VehicleController& controller) {
    if (CarController* car = game_controller(controller)) car->ResetCaronCheckpoint();
}

void set_restestCar(VehicleController& controller) {
    if (CarController* car = game_controller(controller)) car->restestCar = true;
}

}  // namespace sr::car_ops
