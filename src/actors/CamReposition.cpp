#include "actors/CamReposition.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/GameObject.h"

namespace sr {

namespace {
void set_offsets(CameraRigSettings& s, float y, float z) {
    for (Vec3* offset : {&s.camPositionOffsetLeft, &s.camPositionOffsetRight}) {
        offset->y = y;
        offset->z = z;
    }
}
}  // namespace

void CamReposition::start() {
    Cam_script = get_component<CameraRig>();
    recall = !Cam_script->target;
}

void CamReposition::update() {
    CameraRig& rig = *Cam_script;
    CameraRigSettings& s = rig.cameraSettings;
    if (AssignSave) {
        s.rotationSpeed = smoothness;
        s.mouseXSensitivity = Sensitivity;
        s.mouseYSensitivity = Sensitivity;
    }
    // The aim and swim offsets are written and overwritten within the frame; only the
    // defaults last.
    set_offsets(s, Yaim, Zaim);
    set_offsets(s, Yswim, Zswim);
    set_offsets(s, Ydefault, Zdefault);
    rig.shoulder = Shoulder::Left;
    s.zoomFieldOfView = s.defaultZoomFOV;
}

}  // namespace sr
