#pragma once
// Turns its object about the vertical axis to face target i.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class LookAt : public Component {
  public:
    std::vector<Ref<GameObject>> target;
    std::int32_t i = 0;

    void update() override;
};

}  // namespace sr
