#pragma once
// A constant spin about the object's own axes: factor × speed degrees per second of game time.

#include <cstdint>

#include "platform/core/Component.h"

namespace sr {

class planetRotate : public Component {
  public:
    float rotateFactorX = 0;
    float rotateFactorY = 0;
    std::int32_t rotateFactorZ = 0;
    float speed = 0.1f;

    void update() override;
};

}  // namespace sr
