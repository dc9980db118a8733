#pragma once
// K saves the game view as "Screenshot<n>.png"; the number goes on across runs through the
// persistent key "Screenshot".

#include <cstdint>

#include "platform/core/Component.h"

namespace sr {

class CaptureScreen : public Component {
  public:
    std::int32_t num = 1;

    void start() override;
    void update() override;
};

}  // namespace sr
