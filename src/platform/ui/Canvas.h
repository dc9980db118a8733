#pragma once
// The root of a screen-space UI. Everything below it is laid out in canvas units: with
// scale_with_screen (the default) one unit is one pixel of `reference_resolution`, scaled to
// the screen by blending the width and height ratios (`match_width_or_height` 0 = width,
// 1 = height); otherwise units are pixels times `scale_factor`.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

struct Rect;

class Canvas : public Component {
  public:
    Vec2 reference_resolution{1280, 720};
    float match_width_or_height = 0.5f;
    bool scale_with_screen = true;
    float scale_factor = 1;  // used when not scaling with the screen
    int sort_order = 0;      // canvases of higher order draw on top

    // The game view in pixels (the world's Display).
    Vec2 screen_size() const;
    // Pixels per canvas unit.
    float scale() const;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace sr
