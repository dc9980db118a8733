#pragma once
// A simple driver for an enemy vehicle. It keeps to the track piece it starts on (the gaps
// between pieces are jumps it cannot make): along its centre line it drives to the point
// nearest the player and waits there, facing the player; once the player is on its piece and
// close it drives straight at it, and after a ram it backs off for a moment before it tries
// again. Knocked off its piece it is wrecked. Without a piece under it, it aims at the player. It
// drives through its object's vehicle controller; disabled (the enemy died) it lets go of the
// pedals.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Transform.h"

namespace sr {

class TrackSegment;
class VehicleController;

class EnemyDriver : public Component {
  public:
    Ref<Transform> target;  // the player's vehicle; found by tag "Player" when empty
    float lookahead = 12;   // m ahead along the centre line
    float throttle = 0.8f;
    float cruise_speed = 60;        // km/h; it lifts off above this
    float ram_distance = 25;        // m from the target where it leaves the line for it
    float back_off_seconds = 1.5f;  // reversing after a ram
    float margin = 8;               // m kept from each end of its piece
    float wait_distance = 3;        // m from its waiting point where it stops

    static constexpr float kKnockedOffDepth = 5;  // m below its piece: off the track

    bool backing_off() const;
    // Fallen off its piece (rammed off): it is wrecked, which counts as a kill.
    bool knocked_off() const;

    // The point it steers at now (what fixed_update aims for).
    Vec3 aim_point() const;
    // Its piece's centre line inside the margins, once start has found a piece.
    bool has_line() const { return run_->has_line; }
    Vec3 line_from() const { return run_->a; }
    Vec3 line_to() const { return run_->b; }

    void start() override;
    void fixed_update() override;
    void on_disable() override;
    void on_collision_enter(const Collision& collision) override;

  private:
    struct Run {
        bool has_line = false;
        Vec3 a, b;                  // its piece's centre line, inside the margins
        double backing_until = -1;  // scaled time
        Ref<VehicleController> car;  // what get_component gave, while it stays the same
    };
    VehicleController* vehicle();
    bool on_line(Vec3 p, float half_width) const;
    Transform* find_target();
    Fresh<Run> run_;
};

}  // namespace sr
