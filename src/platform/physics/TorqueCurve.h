#pragma once
// A piecewise-linear curve through (x, y) keys, held flat outside its first and last key.
// The vehicle engine uses it for torque over the fraction of top speed.

#include <initializer_list>
#include <vector>

#include "platform/core/Math.h"

namespace sr {

class TorqueCurve {
  public:
    TorqueCurve() = default;
    // Keys in any order; they are kept sorted by x.
    TorqueCurve(std::initializer_list<Vec2> keys);

    void add_key(float x, float y);
    const std::vector<Vec2>& keys() const { return keys_; }
    // 1 when the curve has no keys.
    float evaluate(float x) const;

  private:
    std::vector<Vec2> keys_;
};

}  // namespace sr
