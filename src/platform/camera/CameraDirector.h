#pragma once
// Moves every enabled camera brain's camera in the systems' late update, so cameras see where
// everything they follow ended up this frame, whatever order the components ran in.

#include <vector>

#include "platform/core/World.h"

namespace sr {

class CameraBrain;

class CameraDirector : public System {
  public:
    int order() const override { return static_cast<int>(SystemOrder::CameraDirector); }
    void late_update() override;

  private:
    std::vector<CameraBrain*> brains_;  // kept between frames: no allocation per frame
};

}  // namespace sr
