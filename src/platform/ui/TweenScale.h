#pragma once
// Tweens the object's local scale from `from` to `to`.

#include "platform/core/Math.h"
#include "platform/ui/Tween.h"

namespace sr {

class TweenScale : public Tween {
  public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};

    Vec3 current() const;
    void set_start_to_current() { from = current(); }
    void set_end_to_current() { to = current(); }

    static void bind(OperationTable<TweenScale>& ops) { bind_tween(ops); }

  protected:
    void apply(float value) override;
};

}  // namespace sr
