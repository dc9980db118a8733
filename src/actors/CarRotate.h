#pragma once
// In-air pitch control of the player's vehicle: while neither the rear-left nor the
// front-right wheel touches the ground, the HUD's tilt input pitches the vehicle (a change
// of angular velocity, whatever its mass), and a vehicle still rising is pulled down hard.
// Both run once per rendered frame and scale with the frame time.

#include "platform/core/Component.h"

namespace sr {

class Rigidbody;
class VehicleController;

class CarRotate : public Component {
  public:
    float speed = 0.1f;
    float rotateangle = 0;  // 0: no input; the sign picks the direction
    Ref<VehicleController> rcar;
    Ref<Rigidbody> rgbody;

    void Rotate(float rot) { rotateangle = rot; }
    // Airborne as the tilt control sees it: both tested wheels off the ground.
    bool airborne() const;

    void start() override;
    void update() override;

    static void bind(OperationTable<CarRotate>& ops);
};

}  // namespace sr
