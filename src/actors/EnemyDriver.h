#pragma once
// A simple driver for an enemy vehicle: it follows the centre line of the track piece it is
// on, heading along the track toward the player, and holds back once close. It drives
// through its object's vehicle controller; disabled (the enemy died) it lets go of the pedals.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Transform.h"

namespace sr {

class TrackSegment;

class EnemyDriver : public Component {
  public:
    Ref<Transform> target;  // the player's vehicle; found by tag "Player" when empty
    float lookahead = 12;   // m ahead along the centre line
    float throttle = 0.8f;
    float cruise_speed = 60;  // km/h; it lifts off above this
    float stop_distance = 8;  // m from the target where it brakes

    // The point it steers at now (what fixed_update aims for).
    Vec3 aim_point() const;

    void start() override;
    void fixed_update() override;
    void on_disable() override;

  private:
    struct Run {
        std::vector<Ref<TrackSegment>> pieces;
    };
    Transform* find_target();
    Fresh<Run> run_;
};

}  // namespace sr
