#pragma once
// The root of a screen-space UI. Everything below it is laid out in canvas units: with
// scale_with_screen (the default) one unit is one pixel of `reference_resolution`, scaled to
// the screen by `screen_match_mode`; otherwise units are pixels times `scale_factor`.
//
// The default, Expand, scales by the smaller of the width and height ratios, so the whole
// reference rectangle is always on screen: panels laid out for 1280 x 720 fit a 720 x 1280
// portrait screen too (the canvas is then about 1280 x 2276 units, the spare height above and
// below). See docs/ui-layout.md.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

struct Rect;

enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend the width and height ratios by match_width_or_height
    Expand,              // the smaller ratio: the reference rectangle always fits
    Shrink,              // the larger ratio: the reference rectangle always covers the screen
};

class Canvas : public Component {
  public:
    Vec2 reference_resolution{1280, 720};
    ScreenMatchMode screen_match_mode = ScreenMatchMode::Expand;
    float match_width_or_height = 0.5f;  // 0 = width, 1 = height (MatchWidthOrHeight only)
    bool scale_with_screen = true;
    float scale_factor = 1;  // used when not scaling with the screen
    int sort_order = 0;      // canvases of higher order draw on top

    // The game view in pixels (the world's Display).
    Vec2 screen_size() const;
    // Pixels per canvas unit.
    float scale() const;
    // The screen in canvas units: what a stretched panel below the canvas spans.
    Vec2 size() const;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace sr
