/*
 * Turns pointer movement into a yaw and pitch aim, eases the rig's rotation toward it and places
 * the rig around its target. The zoom is eased separately on the camera found in the rig's object
 * or its children.
 */
#include "platform/camera/CameraRig.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace sr {

void CameraRig::set_aim(float yaw, float pitch) {
    run_->yaw = yaw;
    run_->pitch = clamp(pitch, cameraSettings.minAngle, cameraSettings.maxAngle);
    // Stops the first late_update from replacing this aim with the target's yaw.
    run_->aimed = true;
}

void CameraRig::late_update() {
    Transform* t = target.get();
    if (!t) return;
    Run& r = *run_;
    const CameraRigSettings& s = cameraSettings;
    float dt = world().time().delta_time;
    if (!r.aimed) {
        r.yaw = t->euler_angles().y;
        r.rotation = Quat::euler(r.pitch, r.yaw, 0);
        r.aimed = true;
    }
    if (world().service<Input>() && (!turn_only_while_held || Input::mouse_button(0))) {
        r.yaw += Input::axis("Mouse X") * s.mouseXSensitivity;
        // Subtracted, so a positive "Mouse Y" lowers the pitch: 0.5 at sensitivity 5 takes off 2.5
        // degrees.
        r.pitch -= Input::axis("Mouse Y") * s.mouseYSensitivity;
    }
    r.pitch = clamp(r.pitch, s.minAngle, s.maxAngle);
    Quat aim = Quat::euler(r.pitch, r.yaw, 0);
    // A speed of 0 or less skips the easing and takes the aim at once.
    r.rotation =
        s.rotationSpeed > 0 ? slerp(r.rotation, aim, 1.0f - std::exp(-s.rotationSpeed * dt)) : aim;

    Vec3 offset = shoulder == Shoulder::Left ? s.camPositionOffsetLeft : s.camPositionOffsetRight;
    // Only the rotation is eased; the position follows the target without lag.
    transform().set_position_and_rotation(t->position() + r.rotation * offset, r.rotation);

    if (Camera* cam = game_object().get_component_in_children<Camera>()) {
        float want = zoom ? s.zoomFieldOfView : s.defaultZoomFOV;
        cam->field_of_view = s.zoomSpeed > 0 ? lerp_unclamped(cam->field_of_view, want,
                                                              1.0f - std::exp(-s.zoomSpeed * dt))
                                             : want;
    }
}

}  // namespace sr
