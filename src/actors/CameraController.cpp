/*
 * Turns mouse movement into a decaying rotation: the subscribed callback adds to the pending turn
 * through Rotate(), and update() shrinks that turn before applying it.
 */
#include "actors/CameraController.h"

#include "actors/InputManager.h"
#include "platform/core/Transform.h"

namespace sr {

void CameraController::start() {
    // The callback holds a Ref, so a call after the controller is gone does nothing.
    Ref<CameraController> self = this;
    *subscription_ = InputManager::subscribe_MouseMoved([self](float x, float y) {
        if (CameraController* c = self.get()) c->Rotate(x, y);
    });
}

void CameraController::on_destroy() {
    if (*subscription_) InputManager::unsubscribe_MouseMoved(*subscription_);
    *subscription_ = 0;
}

void CameraController::Rotate(float xMovement, float yMovement) {
    _xRotation += xMovement;
    _yYRotation += yMovement;
}

void CameraController::update() {
    // At rate 0.1 a drag of 10 turns 9 degrees this frame, then 8.1, about 90 in all.
    _xRotation = lerp(_xRotation, 0, _lerpRate);
    _yYRotation = lerp(_yYRotation, 0, _lerpRate);
    const Vec3 e = transform().euler_angles() + Vec3(0, _xRotation, -_yYRotation);
    // The roll is read as an angle in [0, 360): one turned just below 0 is held at 45.
    transform().set_euler_angles({e.x, e.y, clamp(repeat_degrees(e.z), 0, 45)});
}

}  // namespace sr
