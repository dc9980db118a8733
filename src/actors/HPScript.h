#pragma once
// Holds the health text of its object; it changes nothing.

#include "platform/core/Component.h"

namespace sr {

class Text;

class HPScript : public Component {
  public:
    Ref<Text> HP;

    void start() override;
};

}  // namespace sr
