#pragma once
// Tweens the object's position from `from` to `to` (local position, or world position with
// `world_space`).

#include "platform/core/Math.h"
#include "platform/ui/Tween.h"

namespace sr {

class GameObject;

class TweenPosition : public Tween {
  public:
    Vec3 from;
    Vec3 to;
    bool world_space = false;

    // Adds a tween to `object` that runs from where the object is now to `to`, and plays it.
    static TweenPosition& begin(GameObject& object, float duration, Vec3 to);

    Vec3 current() const;
    void set_start_to_current() { from = current(); }
    void set_end_to_current() { to = current(); }

    static void bind(OperationTable<TweenPosition>& ops) { bind_tween(ops); }

  protected:
    void apply(float value) override;
};

}  // namespace sr
