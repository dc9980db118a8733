#pragma once
// Switches street lights (lights on the layer "StreetLight") on within `OccludeDist` of the
// camera it sits on and off beyond it. Other lights are left alone.

#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Light;

class CamLight : public Component {
  public:
    std::vector<Ref<Light>> Lights;
    float OccludeDist = 250;

    void start() override;
    void update() override;
};

}  // namespace sr
