#pragma once
// Scrolls the main texture of its renderer at (-offsetX, -offsetY) per second of game time,
// counted from the start of the game.

#include "platform/core/Component.h"

namespace sr {

class OffsetTexture : public Component {
  public:
    float offsetX = 0;
    float offsetY = 0;

    void update() override;
};

}  // namespace sr
