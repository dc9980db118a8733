/*
 * Turns wheel contact data into smoke, skid marks and landing dust. Each update measures the slip
 * of the grounded wheels and feeds smoke and marks from those that slide. With no wheel down it
 * adds up air time and records the fall speed; the first frame with contact passes that speed to
 * land, which splits a dust burst among the grounded wheels. start must have found the vehicle
 * first, or update does nothing.
 */
#include "fx/WheelEffects.h"

#include <algorithm>
#include <cmath>

#include "fx/ParticleEffects.h"
#include "fx/SkidMarks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {

// Combines sideways and lengthwise slip as a right triangle, so 3 m/s and 4 m/s give 5. Without a
// rigidbody only the sideways part counts.
float WheelEffects::slip_speed(const WheelCollider& wheel) {
    const WheelHit& hit = wheel.ground_hit();
    if (!wheel.is_grounded()) return 0;
    float along = 0;
    // A rolling tyre turns with the ground under it; a locked one (rpm 0) drags over it.
    if (const Rigidbody* body = wheel.attached_rigidbody()) {
        const float ground_speed = body->get_point_velocity(hit.point).dot(hit.forward_dir);
        const float tread_speed = wheel.rpm() * (2 * kPi / 60) * wheel.radius;
        along = ground_speed - tread_speed;
    }
    return std::sqrt(hit.sideways_slip * hit.sideways_slip + along * along);
}

// With the defaults a fall of 3.1 m/s gives 15.5, rounded up to 16, and one of 15 m/s gives 75,
// cut to 60. The negated test also turns a NaN speed into 0.
int WheelEffects::dust_for(float fall_speed) const {
    if (!(fall_speed > dust_min_speed)) return 0;
    const float n = std::ceil(fall_speed * dust_per_speed);
    return std::clamp(static_cast<int>(n), 1, std::max(1, max_dust));
}

void WheelEffects::start() {
    run_->vehicle = game_object().get_component_in_parent<VehicleController>();
}

void WheelEffects::update() {
    VehicleController* v = run_->vehicle.get();
    if (!v) return;
    const float dt = Time::delta_time();
    if (dt <= 0) return;
    ParticleEmitter* puff = smoke.get();
    SkidMarks* marks = skid_marks.get();
    int grounded = 0;
    for (int i = 0; i < 4; ++i) {
        const WheelCollider* w = v->wheel(i);
        Wheel& state = run_->wheels[static_cast<std::size_t>(i)];
        if (!w || !w->is_grounded()) {
            // Ending the trail here keeps the next contact from drawing a quad across the gap.
            state.marking = false;
            state.carry = 0;
            continue;
        }
        ++grounded;
        const WheelHit& hit = w->ground_hit();
        const float slip = slip_speed(*w);
        if (slip <= slide_speed) {
            state.marking = false;
            state.carry = 0;
            continue;
        }
        const float hard = std::min(1.0f, slip / (2 * slide_speed));
        if (puff) {
            // Fractions carry over between frames: at full rate, 45 a second and 1/60 s owe 0.75 a
            // frame, so the first emits none and the second emits one and keeps 0.5.
            state.carry += smoke_rate * hard * dt;
            const int n = static_cast<int>(state.carry);
            if (n > 0) {
                state.carry -= static_cast<float>(n);
                puff->transform().set_position(hit.point);
                puff->emit(n);
            }
        }
        if (marks) {
            if (!state.marking || distance(state.last_mark, hit.point) > 4 * mark_step) {
                // A new trail (or the car was set down elsewhere): start it here.
                state.marking = true;
                state.last_mark = hit.point;
            } else if (distance(state.last_mark, hit.point) >= mark_step) {
                marks->add_mark(state.last_mark, hit.point, hit.normal, 0.5f + 0.5f * hard);
                state.last_mark = hit.point;
            }
        }
    }
    if (grounded == 0) {
        run_->air_time += dt;
        // Stored while airborne, because the contact may already have stopped the fall by the time
        // a landing is seen.
        if (const Rigidbody* body = v->rigidbody()) run_->fall_speed = -body->velocity().y;
        return;
    }
    // air_time is 0 on ordinary grounded frames, so with a positive min_air_time a landing raises
    // dust once.
    if (run_->air_time >= min_air_time) land(*v, run_->fall_speed);
    run_->air_time = 0;
    run_->fall_speed = 0;
}

void WheelEffects::land(VehicleController& v, float fall_speed) {
    ParticleEmitter* cloud = dust.get();
    const int total = dust_for(fall_speed);
    if (!cloud || total == 0) return;
    int down = 0;
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* w = v.wheel(i); w && w->is_grounded()) ++down;
    if (const Rigidbody* body = v.rigidbody()) {
        Vec3 along = body->velocity();
        along.y = std::max(0.0f, along.y);  // thrown along the road, not into it
        cloud->carried_velocity = along * dust_carried;
    }
    int left = total;
    for (int i = 0; i < 4 && left > 0; ++i) {
        const WheelCollider* w = v.wheel(i);
        if (!w || !w->is_grounded()) continue;
        // Twenty particles over three wheels go out as 7, 7 and 6; down counted these same wheels,
        // so it is at least 1 here.
        const int n = (left + down - 1) / down;  // shared out, the first ones rounded up
        --down;
        cloud->transform().set_position(w->ground_hit().point);
        cloud->emit(n);
        left -= n;
    }
}

// Smoke, dust and marks each get their own child object, so moving an emitter to a wheel leaves
// the car where it is.
WheelEffects& add_wheel_effects(World& w, GameObject& car) {
    auto& fx = car.add_component<WheelEffects>();
    GameObject& smoke =
        make_particle_effect(w, "TyreSmoke", ParticleEffect::TyreSmoke, &car.transform());
    GameObject& dust =
        make_particle_effect(w, "LandingDust", ParticleEffect::Dust, &car.transform());
    GameObject& marks = w.create_object("SkidMarks", &car.transform());
    fx.smoke = *smoke.get_component<ParticleEmitter>();
    fx.dust = *dust.get_component<ParticleEmitter>();
    fx.skid_marks = marks.add_component<SkidMarks>();
    return fx;
}

}  // namespace sr
