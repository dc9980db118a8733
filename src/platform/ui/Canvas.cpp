#include "platform/ui/Canvas.h"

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
    float lw = std::log2(s.x / reference_resolution.x);
    float lh = std::log2(s.y / reference_resolution.y);
    return std::exp2(lerp(lw, lh, match_width_or_height));
}

void Canvas::on_enable() {
    CanvasRegistry::of(world()).add(*this);
}

void Canvas::on_disable() {
    CanvasRegistry::of(world()).remove(*this);
}

}  // namespace sr
