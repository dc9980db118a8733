#pragma once
// A top-down camera 1000 units above the plane, turned with the plane's heading.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class followplane : public Component {
  public:
    Ref<GameObject> planeTarget;

    void update() override;
};

}  // namespace sr
