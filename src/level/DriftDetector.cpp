/*
 * Awards drift points by testing the vehicle on each fixed step and banking the step's length
 * while it slides. One failed test empties the bank, so short slides do not add up across a break.
 * The UI and the vehicle are looked up at start and reused.
 */
#include "level/DriftDetector.h"

#include <algorithm>
#include <cmath>

#include "level/UIController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

void DriftDetector::start() {
    run_->ui = world().find_object_of_type<UIController>();
    run_->vehicle = get_component<VehicleController>();
}

bool DriftDetector::drifting() const {
    // Falls back to a lookup so the query can also answer before start() has filled the cached
    // reference.
    const VehicleController* v = run_->vehicle.get();
    if (!v) v = get_component<VehicleController>();
    if (!v) return false;
    int grounded = 0;
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* w = v->wheel(i); w && w->is_grounded()) ++grounded;
    if (grounded < min_grounded_wheels) return false;
    const Rigidbody* rb = v->rigidbody();
    if (!rb || rb->is_kinematic()) return false;
    const Vec3 vel = rb->velocity();
    if (vel.length() < min_speed) return false;
    return std::fabs(vel.dot(transform().right())) > min_sideways_speed;
}

void DriftDetector::fixed_update() {
    if (!drifting()) {
        run_->sliding = 0;
        return;
    }
    const float step = Time::fixed_delta_time();
    // The lower bound also lets the loop below end when point_interval is 0, where subtracting
    // nothing would spin forever.
    const float interval = std::max(point_interval, step);  // at most a point a step
    run_->sliding += step;
    // A hair of slack: 0.1 s is five steps of 0.02 s, not six.
    while (run_->sliding >= interval - 1e-4f) {
        run_->sliding -= interval;
        if (UIController* ui = run_->ui.get()) ui->UpdateDriftPoints();
    }
}

}  // namespace sr
