/*
 * Keeps keys sorted by time and interpolates between the two that surround the requested time. The
 * factories and the list constructor build curves through add_key(), whose ordering evaluate()
 * needs for its binary search.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace sr {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) add_key(k);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time get a flat slope instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

int AnimationCurve::add_key(Keyframe key) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // NaN fails every comparison below, so the search would return end() and the code would read
    // past the last key.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    // From here the time lies strictly between the first and last key, so `right` has a key before
    // it and is not end().
    if (time >= keys_.back().time) return keys_.back().value;

    // First key strictly after `time`; the segment starts one before it.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float m0 = k0.out_tangent, m1 = k1.in_tangent;
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;

    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. For ease_in_out(0,
    // 0, 1, 1) at 0.25, h01 is 0.15625 and so is the result.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

}  // namespace sr
