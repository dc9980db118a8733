#pragma once
// Something drawn on a canvas (an image or a text). Its colour tints it; with
// `raycast_target` it catches the pointer (and keeps it from what lies below).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

class Graphic : public Component {
  public:
    bool raycast_target = true;

    const Color& color() const { return color_; }
    void set_color(Color c) { color_ = c; }

  private:
    Color color_ = Color::white();
};

}  // namespace sr
