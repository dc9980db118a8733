#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left, y up).

#include <algorithm>

#include "platform/core/Math.h"

namespace sr {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float x_max() const { return x + width; }
    float y_max() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // Half-open: an empty rect holds no point, and rects side by side do not share an edge.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x_max() && p.y >= y && p.y < y_max(); }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x_max(), o.x_max()), y1 = std::min(y_max(), o.y_max());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // The smallest rect holding both.
    Rect united(const Rect& o) const {
        float x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        float x1 = std::max(x_max(), o.x_max()), y1 = std::max(y_max(), o.y_max());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace sr
