#pragma once
// A curve of keys (time, value, in and out tangent), evaluated as cubic Hermite segments and
// held at the first and last key's value outside them. An infinite tangent makes the segment
// a step (the left key's value until the right key).

#include <initializer_list>
#include <vector>

namespace sr {

struct Keyframe {
    float time = 0;
    float value = 0;
    float in_tangent = 0;   // slope arriving at the key
    float out_tangent = 0;  // slope leaving the key
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, steepest in the middle.
    static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);

    float evaluate(float time) const;

    // Inserted in time order (after keys of the same time); returns its index.
    int add_key(Keyframe key);
    int add_key(float time, float value) { return add_key(Keyframe{time, value, 0, 0}); }
    void clear() { keys_.clear(); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace sr
