/*
 * Turns the Display's pixel size into a scale and a size in canvas units, reading the display at
 * each call so that a resize needs no notice. Enabling and disabling enter the canvas in the
 * world's CanvasRegistry and take it out again.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/ui/CanvasRegistry.h"

namespace sr {

Vec2 Canvas::screen_size() const {
    Display& d = world().service_or_add<Display>();
    return {static_cast<float>(d.width()), static_cast<float>(d.height())};
}

float Canvas::scale() const {
    if (!scale_with_screen) return scale_factor;
    Vec2 s = screen_size();
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
    float rw = s.x / reference_resolution.x, rh = s.y / reference_resolution.y;
    switch (screen_match_mode) {
        case ScreenMatchMode::Expand:
            return std::min(rw, rh);
        case ScreenMatchMode::Shrink:
            return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blends the ratios as logarithms, so opposite ones cancel: 2 and 0.5 at an even blend give
    // exp2(0) = 1, where a plain average gives 1.25.
    return std::exp2(lerp(std::log2(rw), std::log2(rh), clamp01(match_width_or_height)));
}

Vec2 Canvas::size() const {
    Vec2 s = screen_size();
    float k = scale();
    // Dividing by a zero or negative scale would give an unusable size, so the size stays in
    // pixels.
    if (k <= 0) return s;
    return {s.x / k, s.y / k};
}

void Canvas::on_enable() {
    CanvasRegistry::of(world()).add(*this);
}

void Canvas::on_disable() {
    CanvasRegistry::of(world()).remove(*this);
}

}  // namespace sr
