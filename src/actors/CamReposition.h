#pragma once
// Pins the settings of the shoulder camera rig on its object every frame: the default
// shoulder offsets, the left shoulder, the default zoom, and (with AssignSave) the
// sensitivity and smoothness.

#include "platform/core/Component.h"

namespace sr {

class CameraRig;

class CamReposition : public Component {
  public:
    Ref<CameraRig> Cam_script;
    bool recall = false;
    float Ydefault = 1.6f;
    float Zdefault = -3.2f;
    float Yaim = 1.4f;
    float Zaim = -2;
    float Yswim = 1;
    float Zswim = -4;
    float Sensitivity = 5;
    float smoothness = 8;
    bool AssignSave = true;

    void start() override;
    void update() override;
};

}  // namespace sr
