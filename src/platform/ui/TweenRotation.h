#pragma once
// Tweens the object's rotation between two sets of Euler angles (degrees; the angles are
// interpolated, so a tween may turn more than half a circle). Local rotation, or world
// rotation with `world_space`.

#include "platform/core/Math.h"
#include "platform/ui/Tween.h"

namespace sr {

class TweenRotation : public Tween {
  public:
    Vec3 from;
    Vec3 to;
    bool world_space = false;

    Vec3 current() const;
    void set_start_to_current() { from = current(); }
    void set_end_to_current() { to = current(); }

    static void bind(OperationTable<TweenRotation>& ops) { bind_tween(ops); }

  protected:
    void apply(float value) override;
};

}  // namespace sr
