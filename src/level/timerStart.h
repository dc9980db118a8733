#pragma once
// Editor data only: a clock value a level carries.

#include "platform/core/Component.h"

namespace sr {

class timerStart : public Component {
  public:
    float timerValue = 0;
};

}  // namespace sr
