#pragma once
// A drag-to-look camera: each drag adds to a pending turn that the camera works off with
// momentum, keeping the fraction (1 - _lerpRate) of it each frame. The roll stays within
// 0 to 45 degrees.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class CameraController : public Component {
  public:
    float _lerpRate = 0.1f;
    float _xRotation = 0;
    float _yYRotation = 0;

    void Rotate(float xMovement, float yMovement);

    void start() override;
    void update() override;
    void on_destroy() override;

  private:
    Fresh<int> subscription_;  // 0: none
};

}  // namespace sr
