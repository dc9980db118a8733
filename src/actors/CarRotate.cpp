/*
 * start caches the vehicle controller and body that update works on. Rotate, exposed by name
 * through bind, just stores the tilt input, which stays in force until another call changes it.
 */
#include "actors/CarRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

void CarRotate::start() {
    rcar = get_component<VehicleController>();
    rgbody = get_component<Rigidbody>();
}

bool CarRotate::airborne() const {
    const WheelCollider* rear_left = rcar->rear_left();
    const WheelCollider* front_right = rcar->front_right();
    if (!rear_left || !front_right)
        throw ContentFault("the vehicle lacks its rear-left or front-right wheel");
    return !rear_left->is_grounded() && !front_right->is_grounded();
}

void CarRotate::update() {
    if (!airborne()) return;
    const float dt = Time::delta_time();
    Rigidbody& body = *rgbody;
    if (rotateangle != 0)
        body.add_torque(transform().right() * rotateangle * speed * dt, ForceMode::VelocityChange);
    // The pull is a force, so a heavier body gains less from it; at a frame time of 0.02 s it
    // comes to 18000 downward.
    if (body.velocity().y > 0) body.add_force(Vec3::down() * 900000.0f * dt, ForceMode::Force);
}

void CarRotate::bind(OperationTable<CarRotate>& ops) {
    ops.add("Rotate", &CarRotate::Rotate);
}

}  // namespace sr
