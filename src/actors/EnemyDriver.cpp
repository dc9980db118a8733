/*
 * Steers by geometry in each physics step: find_target fills the cached player reference,
 * aim_point projects the vehicle onto the nearest centre line and looks ahead from there, and
 * fixed_update turns the result into steering and pedal input. start must run first, since it
 * collects the track pieces; those created later are not considered.
 */
#include "actors/EnemyDriver.h"

#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/physics/VehicleController.h"
#include "track/TrackSegment.h"

namespace sr {

void EnemyDriver::start() {
    run_->pieces.clear();
    for (TrackSegment* piece : world().find_objects_of_type<TrackSegment>())
        if (piece->segmentEndPoint) run_->pieces.push_back(piece);
}

Transform* EnemyDriver::find_target() {
    if (!target)
        if (GameObject* player = world().find_with_tag("Player")) target = player->transform();
    return target.get();
}

Vec3 EnemyDriver::aim_point() const {
    const Vec3 here = transform().position();
    const Transform* goal = target.get();
    // The nearest centre line: piece origin to its end point.
    float best = std::numeric_limits<float>::infinity();
    Vec3 best_point, best_dir;
    for (const Ref<TrackSegment>& r : run_->pieces) {
        const TrackSegment* piece = r.get();
        if (!piece || !piece->segmentEndPoint) continue;
        const Vec3 a = piece->transform().position(), b = piece->segmentEndPoint->position();
        const Vec3 ab = b - a;
        const float len2 = ab.sqr_length();
        if (len2 < 1e-6f) continue;
        // Clamping holds the projection between the piece's two ends: on a line from z 0 to 20, a
        // vehicle at z 25 gets t 1, the end point.
        const float t = clamp01((here - a).dot(ab) / len2);
        const Vec3 p = a + ab * t;
        const float d = (here - p).sqr_length();
        if (d < best) {
            best = d;
            best_point = p;
            best_dir = ab.normalized();
        }
    }
    // With no usable piece it makes straight for the player, or keeps its heading when there is
    // none.
    if (!std::isfinite(best)) return goal ? goal->position() : here + transform().forward();
    // Along the track in the player's direction.
    if (goal && (goal->position() - here).dot(best_dir) < 0) best_dir = -best_dir;
    return best_point + best_dir * lookahead;
}

void EnemyDriver::fixed_update() {
    VehicleController* car = get_component<VehicleController>();
    if (!car) return;
    car->player_input = false;
    Transform* goal = find_target();
    const Vec3 here = transform().position();
    Vec3 to_aim = transform().inverse_transform_direction(aim_point() - here);
    const float angle = std::atan2(to_aim.x, to_aim.z) * kRad2Deg;
    VehicleInput& in = car->input;
    // An angle of 15 degrees with a 30-degree limit gives half steering; the floor of 1 avoids
    // dividing by zero.
    in.steer = clamp(angle / std::max(1.0f, car->max_steer_angle), -1, 1);
    const bool close = goal && distance(goal->position(), here) < stop_distance;
    in.throttle = close || car->speed > cruise_speed ? 0 : throttle;
    // Near the player the throttle stays at zero, and the brake is let go once forward speed is 1
    // or less.
    in.brake = close && car->forward_speed() > 1 ? 1 : 0;
    in.handbrake = false;
}

void EnemyDriver::on_disable() {
    if (VehicleController* car = get_component<VehicleController>()) car->input = VehicleInput{};
}

}  // namespace sr
