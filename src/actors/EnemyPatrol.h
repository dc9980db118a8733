#pragma once
// An enemy without wheels that patrols the centre line of the track piece it stands on, back
// and forth between the piece's ends, at a modest speed: the player hunts it down and rams it.
// It pushes its own rigidbody and stops for good once its HealthScript is spent.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class EnemyPatrol : public Component {
  public:
    float speed = 6;     // m/s along the line
    float margin = 8;    // m kept from each end of the piece: it never drives into a gap
    float steer = 1.5f;  // per second, how fast it closes on the centre line sideways

    // The patrol line in world space (valid after start; empty without a piece).
    bool has_line() const { return run_->has_line; }
    Vec3 line_start() const { return run_->a; }
    Vec3 line_end() const { return run_->b; }
    bool heading_to_end() const { return run_->to_end; }

    void start() override;
    void fixed_update() override;
    void on_disable() override;

  private:
    struct Run {
        bool has_line = false;
        Vec3 a, b;
        bool to_end = true;
    };
    Fresh<Run> run_;
};

}  // namespace sr
