/*
 * Turns driving input into wheel commands each fixed step and poses the visual wheels each frame.
 * fixed_update reads and checks the input, measures speed, lets drive_wheels write torque, brake,
 * grip and steering into each WheelCollider's drive record before its wheel_step, and then applies
 * drag and stability to the body. The measured speeds must come first, because drive_wheels reads
 * them. State carries the cached body, ground indexes, last course and last wheel poses from one
 * call to the next.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {
// Stops at the target instead of passing it; step must not be negative.
float move_towards(float v, float target, float step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}

}  // namespace

Rigidbody* VehicleController::rigidbody() const {
    // The cached body is used while its reference holds; otherwise it is looked up again, and the
    // const_cast lets this const getter refill the cache. Callers must still expect null.
    if (Rigidbody* rb = state_->body.get()) return rb;
    Rigidbody* rb = get_component<Rigidbody>();
    const_cast<State&>(*state_).body = rb;
    return rb;
}

WheelCollider* VehicleController::wheel(int place) const {
    return place >= 0 && place < 4 ? wheels[static_cast<std::size_t>(place)].get() : nullptr;
}

int VehicleController::ground_material_index(int place) const {
    return place >= 0 && place < 4 ? state_->ground[static_cast<std::size_t>(place)] : 0;
}

void VehicleController::awake() {
    state_->body = get_component<Rigidbody>();
    // Placement runs only when all four slots are empty; a single wheel set by hand leaves the
    // other slots as they are.
    if (std::none_of(wheels.begin(), wheels.end(),
                     [](const Ref<WheelCollider>& w) { return bool(w); }))
        assign_wheels();
}

void VehicleController::assign_wheels() {
    // Front is +z, left is -x, in the vehicle's own frame.
    for (WheelCollider* w : game_object().get_components_in_children<WheelCollider>(true)) {
        // The wheel's centre goes to world space and then into the vehicle's frame, so nesting
        // below the vehicle does not matter.
        Vec3 local = transform().inverse_transform_point(w->transform().transform_point(w->center));
        // A centre at x 0.8, z -1.2 gives 2 + 1 = 3, rear right. Zero counts as front and as
        // right, and the first wheel found for a place keeps it.
        int place = (local.z >= 0 ? kFrontLeft : kRearLeft) + (local.x < 0 ? 0 : 1);
        auto& slot = wheels[static_cast<std::size_t>(place)];
        if (!slot) slot = w;
    }
}

void VehicleController::read_input() {
    // Without player_input, or without the service, input stays as code left it.
    if (!player_input) return;
    const DrivingAxes* axes = world().service<DrivingAxes>();
    if (!axes) return;
    input.handbrake = axes->handbrake;
    if (!axes->ramps() || input_ramp <= 0) {
        input.throttle = axes->throttle;
        input.brake = axes->brake;
        input.steer = axes->steer;
        return;
    }
    // The largest change in one step: 0.02 s over a 0.15 s ramp is about 0.133, so a pedal goes
    // from 0 to 1 in eight steps. The handbrake is not ramped.
    const float most = Time::fixed_delta_time() / input_ramp;
    input.throttle = move_towards(input.throttle, axes->throttle, most);
    input.brake = move_towards(input.brake, axes->brake, most);
    input.steer = move_towards(input.steer, axes->steer, most);
}

void VehicleController::fixed_update() {
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    read_input();
    if (!std::isfinite(input.throttle) || !std::isfinite(input.brake) ||
        !std::isfinite(input.steer)) {
        // Reset before the throw, so the bad value does not stay in input for the next step.
        input = {};
        throw ContentFault("NaN or infinite vehicle input refused");
    }
    Vec3 v = rb->velocity();
    // Metres per second to km/h: 10 becomes 36.
    speed = v.length() * 3.6f;
    state_->forward_speed = v.dot(transform().forward()) * 3.6f;
    drive_wheels();
    steady_body(*rb);
}

void VehicleController::steady_body(Rigidbody& rb) {
    const Vec3 v = rb.velocity();
    const float along = v.length();
    // Grows with the square of speed: a coefficient of 0.4 at 30 m/s gives 0.4 × 30 × 30 = 360 N
    // against the motion.
    if (drag_coefficient > 0 && along > 0) rb.add_force(v * (-drag_coefficient * along));

    const bool had = state_->has_course;
    // Cleared before the early returns, so a step in the air, or too slow, drops the old course. A
    // path rate is then only taken between two consecutive steps.
    state_->has_course = false;
    int grounded = 0;
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* w = wheel(i); w && w->is_grounded()) ++grounded;
    const Vec3 up = transform().up();
    const Vec3 flat = v - up * v.dot(up);
    if (stability <= 0 || grounded < 3 || flat.length() < 3) return;
    const Vec3 prev = state_->course;
    state_->course = flat.normalized();
    state_->has_course = true;
    // With the handbrake on, the course is still recorded, so the correction can resume on the
    // first step after release.
    if (!had || input.handbrake) return;
    const float dt = Time::fixed_delta_time();
    // For unit directions the cross product is the sine of the turn, nearly the angle itself when
    // small: 0.01 in 0.02 s is 0.5 rad/s.
    const float path_rate = prev.cross(state_->course).dot(up) / dt;
    const float yaw_rate = rb.angular_velocity().dot(up);
    const float excess = yaw_rate - path_rate;
    if (excess * yaw_rate <= 0) return;  // it turns less than its path: nothing to catch
    // Yaw 0.8 against path 0.5 leaves 0.3 too much; a stability of 5 over 0.02 s takes out a
    // tenth, 0.03 rad/s. The cap of 1 keeps a high setting from reversing the excess.
    rb.add_torque(up * (-excess * std::min(1.0f, stability * dt)), ForceMode::VelocityChange);
}

int VehicleController::find_ground_material(const WheelCollider& w) const {
    if (!w.is_grounded() || ground_materials.size() < 2) return 0;
    const Collider* c = w.ground_hit().collider.get();
    if (!c || c->material().empty()) return 0;
    // Starts at 1 because entry 0 is the fallback; of entries with the same material the first
    // wins.
    for (std::size_t i = 1; i < ground_materials.size(); ++i)
        if (ground_materials[i].material == c->material()) return static_cast<int>(i);
    return 0;
}

void VehicleController::drive_wheels() {
    float throttle = clamp01(input.throttle);
    float brake = clamp01(input.brake);
    float steer = clamp(input.steer, -1, 1);
    float fwd = state_->forward_speed;

    // Holding the brake at a standstill (or while already rolling back) reverses.
    bool reversing = brake > 0 && throttle == 0 && fwd < 1.0f;
    float torque = 0;
    if (engineRunning) {
        if (reversing) {
            if (-fwd < reverse_top_speed) torque = -brake * engine_torque * reverse_torque;
        } else if (throttle > 0 && fwd < top_speed) {
            // Rolling backwards clamps to 0, the standing end of the curve. The test on top_speed
            // avoids a division by zero.
            float fraction = top_speed > 0 ? clamp01(fwd / top_speed) : 1;
            torque = throttle * engine_torque * torque_curve.evaluate(fraction);
        }
    }
    // Doubled because each wheel then takes brake_bias or the rest of it, half on average. At 3000
    // N·m and a bias of 0.6, a front wheel gets 3600 and a rear one 2400.
    float service_brake = reversing ? 0 : brake * brake_torque * 2;
    bool coasting = throttle == 0 && brake == 0;

    float narrowing = high_speed_steer_at > 0 ? clamp01(speed / high_speed_steer_at) : 1;
    // With the defaults, 70 km/h is halfway to 140, so full lock is halfway from 35 to 8: 21.5
    // degrees.
    state_->steer_angle = steer * lerp(max_steer_angle, high_speed_steer_angle, narrowing);
    float spin = top_speed > 0 ? clamp01(std::fabs(fwd) / top_speed) : 0;
    state_->rpm = engineRunning ? idle_rpm + (max_rpm - idle_rpm) * spin : 0;

    auto driven = [&](int place) {
        bool front = place < 2;
        return drive == DriveWheels::All || (drive == DriveWheels::Front) == front;
    };
    // Only wheels that are present count, so a missing driven wheel leaves its share of the torque
    // to the others.
    int driven_count = 0;
    for (int i = 0; i < 4; ++i)
        if (wheel(i) && driven(i)) ++driven_count;

    static const GroundMaterial kPlain{"Default", "", 1, 0};
    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = wheel(i);
        auto place = static_cast<std::size_t>(i);
        if (!w) {
            state_->ground[place] = 0;
            continue;
        }
        bool front = i < 2;
        int g = find_ground_material(*w);
        state_->ground[place] = g;
        // find_ground_material gives 0 for a table with fewer than two entries, so the index is
        // valid whenever the table is not empty.
        const GroundMaterial& ground =
            ground_materials.empty() ? kPlain : ground_materials[static_cast<std::size_t>(g)];

        float wheel_brake =
            coasting ? engine_braking_torque
                     : service_brake * (front ? brake_bias : 1 - brake_bias);
        float grip = ground.grip;
        w->drive->anti_lock = abs_limit;
        if (!front && input.handbrake) {
            w->drive->anti_lock = 0;
            // The stronger of the two brakes applies; they are not added.
            wheel_brake = std::max(wheel_brake, handbrake_torque);
            grip *= handbrake_grip;
        }
        float motor = driven(i) && driven_count > 0 ? torque / driven_count : 0;
        if (engine_power > 0 && motor > 0) {
            const float ms = std::max(1.0f, fwd / 3.6f);
            // Torque for a given power is power × radius / speed: 150000 W over two wheels of 0.3
            // m at 30 m/s allows 750 N·m each. The floor of 1 m/s avoids dividing by zero at a
            // standstill.
            motor = std::min(motor, engine_power / driven_count * w->radius / ms);
        }
        w->drive->motor_torque = motor;
        w->drive->brake_torque = wheel_brake + ground.rolling_resistance;
        w->drive->grip_multiplier = grip;
        if (front) w->drive->steer_angle = state_->steer_angle;
        // The hook runs once this wheel's drive values are written, so it sees the current step's.
        // Later wheels still hold last step's values.
        guarded(w, "wheel_step", [&] { w->wheel_step(*this, i); });
    }
}

void VehicleController::update() {
    // Compares bytes, so even a rounding-sized change counts as a move and the model is posed
    // again.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    Transform* models[4];
    for (int i = 0; i < 4; ++i) models[i] = wheel_models[static_cast<std::size_t>(i)].get();
    WheelCollider::ChassisTurn chassis;
    // The models' common parent, read once (again after posing a model with children: it
    // may be above the next one's parent).
    const Transform* seen = nullptr;
    Quat back;
    Vec3 origin, shrink;  // the parent's scale undone (0 on a flat axis)
    for (int i = 0; i < 4; ++i) {
        Transform* model = models[i];
        WheelCollider* w = wheel(i);
        if (!model || !w) continue;
        Vec3 p;
        Quat r;
        w->get_world_pose(p, r, chassis);
        State::ModelPose& last = state_->wheel_pose[static_cast<std::size_t>(i)];
        // The version test matters even for an unchanged wheel pose: if something else has moved
        // the model, it must be put back.
        if (last.model == model && same(last.position, p) && same(last.rotation, r) &&
            last.version == model->world_version())
            continue;
        if (const Transform* parent = model->parent()) {
            if (parent != seen) {
                // A world rotation is a unit one: its conjugate undoes it.
                const Quat pr = parent->rotation();
                back = {-pr.x, -pr.y, -pr.z, pr.w};
                const Vec3 s = parent->lossy_scale();
                // A flat axis would otherwise divide by zero and give the model an infinite
                // position.
                auto inv = [](float a) { return a == 0 ? 0.0f : 1 / a; };
                shrink = {inv(s.x), inv(s.y), inv(s.z)};
                origin = parent->position();
                seen = parent;
            }
            const Quat q = back * r;
            // Brought back to unit length, because the product of two rotations picks up rounding
            // error.
            const float inv = 1.0f / std::sqrt(q.dot(q));
            // Offset, rotation, then scale are undone: under an unrotated parent at x 10 with
            // scale 2, a wheel at x 12 gets local x 1.
            model->set_local_pose((back * (p - origin)).scaled(shrink),
                                  {q.x * inv, q.y * inv, q.z * inv, q.w * inv});
        } else {
            model->set_local_pose(p, r);
        }
        if (model->child_count() > 0) seen = nullptr;
        // Its own stamp is the newest of all now: its world version, without the walk up.
        last = {model, p, r, model->own_version()};
    }
}

void VehicleController::on_disable() {
    // A switched-off controller drives no more; the wheels roll free.
    for (int i = 0; i < 4; ++i)
        if (WheelCollider* w = wheel(i)) {
            // Only the torques are cleared; steering, grip and the anti-lock share keep their last
            // values.
            w->drive->motor_torque = 0;
            w->drive->brake_torque = 0;
        }
}

void VehicleController::on_collision_enter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    if (collision.relative_velocity.length() < minimum_collision_force) return;
    // Runs before the counter goes up, so impact_count() read inside on_impact does not yet
    // include this impact.
    guarded(this, "on_impact", [&] { on_impact(collision); });
    ++state_->impacts;
    impact_effects.invoke();
}

}  // namespace sr
