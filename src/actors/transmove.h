#pragma once
// A carrier (the helicopter) flying to its current waypoint: each physics step it turns to
// look at it and moves along its forward axis.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class transmove : public Component {
  public:
    std::int32_t translatex = 0;
    float translateY = 0;
    float translateZ = 0;
    float speed = 0.1f;
    std::vector<Ref<GameObject>> Target;
    std::int32_t currentTarget = 0;

    void fixed_update() override;
};

}  // namespace sr
