#include "actors/EnemyDriver.h"

#include <cmath>
#include <limits>

#include "actors/HealthScript.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/VehicleController.h"
#include "track/TrackSegment.h"

namespace sr {

void EnemyDriver::start() {
    // Its piece: the centre line nearest to where it stands, the first in scene order on a
    // tie. The pieces are taken as the index holds them (a scene-ordered list for each of
    // a level's enemies cost more than the distances).
    const Vec3 here = transform().position();
    const World& w = world();
    float best = std::numeric_limits<float>::infinity();
    const TrackSegment* best_piece = nullptr;
    Vec3 best_a, best_b;
    float best_len = 0;
    w.for_each_object_of_type<TrackSegment>([&](const TrackSegment& piece) {
        if (!piece.segmentEndPoint) return;
        const Vec3 a = piece.transform().position(), b = piece.segmentEndPoint->position();
        const Vec3 ab = b - a;
        const float len = ab.length();
        if (len < 1e-3f) return;
        const float t = clamp01((here - a).dot(ab) / (len * len));
        const float d = (here - (a + ab * t)).sqr_length();
        if (!(d <= best)) return;  // a piece whose figures are not numbers never wins
        if (d == best && (!best_piece || !w.in_scene_order(piece, *best_piece))) return;
        best = d;
        best_piece = &piece;
        best_a = a;
        best_b = b;
        best_len = len;
    });
    if (!best_piece) return;
    const float m = std::min(margin, best_len / 2);
    const Vec3 dir = (best_b - best_a) / best_len;
    run_->a = best_a + dir * m;
    run_->b = best_b - dir * m;
    run_->has_line = true;
}

Transform* EnemyDriver::find_target() {
    if (!target)
        if (GameObject* player = world().find_with_tag("Player")) target = player->transform();
    return target.get();
}

bool EnemyDriver::knocked_off() const {
    if (!run_->has_line) return false;
    const Vec3 here = transform().position();
    return here.y < std::min(run_->a.y, run_->b.y) - kKnockedOffDepth;
}

bool EnemyDriver::backing_off() const {
    return Time::time() < run_->backing_until;
}

// On its piece: between the line's ends (margins included) and within half_width of it.
bool EnemyDriver::on_line(Vec3 p, float half_width) const {
    const Vec3 ab = run_->b - run_->a;
    const float len2 = ab.sqr_length();
    if (len2 < 1e-6f) return false;
    const float t = (p - run_->a).dot(ab) / len2;
    const float reach = margin / std::sqrt(len2);
    if (t < -reach || t > 1 + reach) return false;
    return (p - (run_->a + ab * clamp01(t))).length() <= half_width;
}

Vec3 EnemyDriver::aim_point() const {
    const Vec3 here = transform().position();
    const Transform* goal = target.get();
    if (!run_->has_line) return goal ? goal->position() : here + transform().forward();
    if (goal && distance(goal->position(), here) < ram_distance && on_line(goal->position(), 8))
        return goal->position();
    // The point of its line nearest the player (or where it stands, without one).
    const Vec3 ab = run_->b - run_->a;
    const float len2 = std::max(ab.sqr_length(), 1e-6f);
    const Vec3 from = goal ? goal->position() : here;
    return run_->a + ab * clamp01((from - run_->a).dot(ab) / len2);
}

// Components are only appended and a destroyed one never comes back, so the first one found
// stays the first until it goes.
VehicleController* EnemyDriver::vehicle() {
    VehicleController* car = run_->car.get();
    if (car && !car->destroy_pending()) return car;
    car = get_component<VehicleController>();
    run_->car = car;
    return car;
}

void EnemyDriver::fixed_update() {
    VehicleController* car = vehicle();
    if (!car) return;
    car->player_input = false;
    Transform* goal = find_target();
    const Vec3 here = transform().position();
    const Vec3 aim = aim_point();
    Vec3 to_aim = transform().inverse_transform_direction(aim - here);
    const float angle = std::atan2(to_aim.x, to_aim.z) * kRad2Deg;
    VehicleInput& in = car->input;
    in.handbrake = false;
    if (knocked_off()) {
        // Rammed off its piece: a wreck that counts as a kill.
        if (HealthScript* health = get_component<HealthScript>(); health && health->enabled())
            health->Damage(health->currentHealth + 1);
        in = VehicleInput{};
        return;
    }
    if (backing_off() && (!run_->has_line || on_line(here, 10))) {
        // Straight back: the brake reverses once the car stands.
        in.steer = 0;
        in.throttle = 0;
        in.brake = 1;
        return;
    }
    in.steer = clamp(angle / std::max(1.0f, car->max_steer_angle), -1, 1);
    const bool ramming = goal && aim == goal->position();
    const Vec3 flat{aim.x - here.x, 0, aim.z - here.z};
    const float gap = flat.length();
    if (!ramming && gap < wait_distance) {
        // At its waiting point: hold there.
        in.throttle = 0;
        in.brake = std::fabs(car->forward_speed()) > 1 ? 1 : 0;
        return;
    }
    if (!ramming && std::fabs(angle) > 100 && gap < 20) {
        // Just past its point: back up to it rather than turn on the narrow road.
        in.steer = -in.steer;
        in.throttle = 0;
        in.brake = 1;
        return;
    }
    // Slow enough to stop at its point (about 4 m/s² of braking); turning round, it creeps.
    const float stop_speed = 3.6f * std::sqrt(2 * 4 * std::max(0.0f, gap - wait_distance));
    const bool too_fast = !ramming && car->forward_speed() > std::min(cruise_speed, stop_speed);
    const float share = std::fabs(angle) > 60 ? 0.4f : 1.0f;
    in.throttle = too_fast ? 0 : throttle * share;
    in.brake = too_fast && car->forward_speed() > stop_speed + 5 ? 1 : 0;
}

void EnemyDriver::on_collision_enter(const Collision& collision) {
    const GameObject* body = collision.game_object.get();
    const Collider* col = collision.collider.get();
    const bool player =
        (body && body->compare_tag("Player")) || (col && col->game_object().compare_tag("Player"));
    if (player && enabled()) run_->backing_until = Time::time() + back_off_seconds;
}

void EnemyDriver::on_disable() {
    if (VehicleController* car = get_component<VehicleController>()) car->input = VehicleInput{};
}

}  // namespace sr
