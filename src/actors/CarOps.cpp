#include "actors/CarOps.h"

#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Operations.h"
#include "platform/physics/VehicleController.h"

namespace sr::car_ops {

namespace {
// A plain vehicle controller (an enemy's, a test's) has none of these operations.
void call_if_offered(VehicleController& controller, std::string_view operation) {
    if (!controller.type().find(operation)) {
        log_debug(controller.name(), ": no ", operation);
        return;
    }
    call_operation(controller, operation);
}
}  // namespace

void ResetCar(VehicleController& controller) {
    call_if_offered(controller, "ResetCar");
}

void ResetCaronCheckpoint(VehicleController& controller) {
    call_if_offered(controller, "ResetCaronCheckpoint");
}

void set_restestCar(VehicleController& controller) {
    call_if_offered(controller, "set_restestCar");
}

}  // namespace sr::car_ops
