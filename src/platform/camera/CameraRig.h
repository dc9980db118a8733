#pragma once
// The shoulder camera rig: the rig's object orbits its target at the offset of the chosen
// shoulder, turned by the pointer ("Mouse X" / "Mouse Y" times the sensitivities, while the
// pointer is held) and easing toward that aim at `rotationSpeed`. The camera on the rig's
// object (or below it) eases its field of view to `zoomFieldOfView` while zoomed and back to
// `defaultZoomFOV` otherwise. With no target the rig stays where it is.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Transform.h"

namespace sr {

enum class Shoulder { Right = 0, Left = 1 };

struct CameraRigSettings {
    Vec3 camPositionOffsetLeft{-0.6f, 1.6f, -3.2f};
    Vec3 camPositionOffsetRight{0.6f, 1.6f, -3.2f};
    float mouseXSensitivity = 5;  // degrees of yaw per unit of "Mouse X"
    float mouseYSensitivity = 5;  // degrees of pitch per unit of "Mouse Y"
    float rotationSpeed = 8;      // how quickly the rig turns to its aim (per second)
    float defaultZoomFOV = 60;
    float zoomFieldOfView = 35;
    float zoomSpeed = 8;   // how quickly the field of view follows (per second)
    float minAngle = -35;  // pitch limits, degrees
    float maxAngle = 70;
};

class CameraRig : public Component {
  public:
    Ref<Transform> target;
    Shoulder shoulder = Shoulder::Right;
    CameraRigSettings cameraSettings;
    bool zoom = false;
    bool turn_only_while_held = true;  // a free mouse does not spin the view

    float yaw() const { return run_->yaw; }
    float pitch() const { return run_->pitch; }
    void set_aim(float yaw, float pitch);

    void late_update() override;

  private:
    struct Run {
        bool aimed = false;
        float yaw = 0;
        float pitch = 10;
        Quat rotation;
    };
    Fresh<Run> run_;
};

}  // namespace sr
