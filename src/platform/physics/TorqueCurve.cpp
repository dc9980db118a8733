/*
 * Interpolates linearly between keys kept sorted by x, holds the end values outside them, and
 * gives 1 when empty.
 */
#include "platform/physics/TorqueCurve.h"

#include <algorithm>

namespace sr {

TorqueCurve::TorqueCurve(std::initializer_list<Vec2> keys) {
    for (Vec2 k : keys) add_key(k.x, k.y);
}

void TorqueCurve::add_key(float x, float y) {
    // A key with an equal x goes after the existing ones, so insertion order decides which side of
    // a jump it forms.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), x,
                               [](float v, const Vec2& k) { return v < k.x; });
    keys_.insert(it, Vec2{x, y});
}

float TorqueCurve::evaluate(float x) const {
    if (keys_.empty()) return 1;
    if (x <= keys_.front().x) return keys_.front().y;
    if (x >= keys_.back().x) return keys_.back().y;
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), x,
                               [](float v, const Vec2& k) { return v < k.x; });
    auto lo = hi - 1;
    float span = hi->x - lo->x;
    // Between keys (0, 1) and (10, 3), x = 2.5 gives t = 0.25 and the result 1.5.
    float t = span > 0 ? (x - lo->x) / span : 0;
    return lo->y + (hi->y - lo->y) * t;
}

}  // namespace sr
