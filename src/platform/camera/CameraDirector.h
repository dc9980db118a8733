#pragma once
// Moves every enabled camera brain's camera in the systems' late update, so cameras see where
// everything they follow ended up this frame, whatever order the components ran in.

#include "platform/core/World.h"

namespace sr {

class CameraDirector : public System {
  public:
    int order() const override { return static_cast<int>(SystemOrder::CameraDirector); }
    void late_update() override;
};

}  // namespace sr
