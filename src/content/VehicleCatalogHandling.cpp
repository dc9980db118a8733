/*
 * Drives a catalogue vehicle through four scripted tests in a small simulated world and reports
 * how it accelerates, stops, corners and lands. The rig lays a road of flat pieces, spawns the car
 * at rest height and lets it settle; a test then sets the driving axes or keys, steps the world a
 * fixed tick at a time and reads speed, pose and wheel contacts back from the physics. A fresh rig
 * is built for each test, so no speed or position carries over. The results gather in one figures
 * struct, which the table functions format as text.
 */
#include "content/VehicleCatalogHandling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/SceneKit.h"
#include "content/TrackPieces.h"
#include "content/VehicleCatalog.h"
#include "level/GameManagerScript.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "actors/PlayerScript.h"
#include "state/GameLayers.h"

namespace sr {

namespace {
constexpr float kG = 9.81f;
}

// The road is centred on x = 0: nine columns give offsets of -4 to 4 piece widths, one column
// gives 0. Its rows start 5 m behind the origin, so the car spawns with road under both axles.
HandlingRig::HandlingRig(int index, int columns, int rows) : index_(index) {
    world_.make_current();
    register_game_layers();
    world_.service_or_add<PhysicsWorld>();
    axes_ = &world_.service_or_add<DrivingAxes>();
    const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(index)];
    {
        World::BuildScope scope(world_);
        GameObject& holder = world_.create_object("Templates");
        holder.set_active(false);
        TrackPieceSet pieces = build_track_pieces(world_, holder.transform());
        const GameObject& flat = *pieces.middles[0];
        GameObject& road = world_.create_object("Road");
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                float x = (static_cast<float>(c) - static_cast<float>(columns - 1) / 2) * kPieceWidth;
                world_.instantiate(flat, Vec3{x, 0, static_cast<float>(r) * kPieceLength - 5},
                                   Quat::identity(), &road.transform());
            }
        // The landing shake needs the four gameplay cameras; nothing looks through them.
        GameObject& manager = world_.create_object("GameManagerRoot");
        manager.set_active(false);
        auto& gm = manager.add_component<GameManagerScript>();
        Ref<VirtualCamera>* cams[4] = {&gm.CarVirtualCamera, &gm.sideposeCamera,
                                       &gm.cameradepth, &gm.cameraHight};
        for (Ref<VirtualCamera>* cam : cams) {
            GameObject& g = make_child(world_, manager.transform(), "Cam");
            g.add_component<CameraNoise>();
            *cam = g.add_component<VirtualCamera>();
        }
        car_ = &make_vehicle(world_, nullptr, tuning, index, {0, vehicle_rest_height(tuning), 0},
                             Quat::identity());
        // make_vehicle hands the car over inactive, so the manager is linked before the car is
        // switched on.
        car_->get_component<PlayerScript>()->gm = gm;
        car_->set_active(true);
    }
    // Lets the suspension settle before a test reads anything. The clock has therefore already run
    // when a test begins, and time limits compared with time() directly include this wait.
    step(50);
}

HandlingRig::~HandlingRig() = default;

Rigidbody& HandlingRig::body() const { return *car_->get_component<Rigidbody>(); }
VehicleController& HandlingRig::controller() const {
    return *car_->get_component<VehicleController>();
}

void HandlingRig::step(int n) {
    for (int i = 0; i < n; ++i) world_.frame(kDt);
}

float HandlingRig::time() const { return static_cast<float>(world_.time().fixed_time); }
// Uses the whole velocity, so falling or bouncing counts as speed too.
float HandlingRig::kmh() const { return body().velocity().length() * 3.6f; }
float HandlingRig::height() const { return car_->transform().position().y; }

// Degrees from +z, positive towards +x, the side a right-hand drift goes.
float HandlingRig::heading() const {
    Vec3 f = car_->transform().forward();
    return std::atan2(f.x, f.z) / kDeg2Rad;
}

// Under 5 km/h the answer is no, since wheels coming to rest with the car would otherwise count as
// locked. A wheel in the air is ignored.
bool HandlingRig::any_wheel_locked() const {
    if (kmh() < 5) return false;
    const VehicleController& c = controller();
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* w = c.wheel(i); w && w->is_grounded() && w->rpm() == 0)
            return true;
    return false;
}

// Sum of the wheels' ground forces in multiples of the car's weight: about 1 standing still, 0 in
// the air.
float HandlingRig::wheel_load() const {
    float sum = 0;
    const VehicleController& c = controller();
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* w = c.wheel(i)) sum += w->ground_hit().force;
    return sum / (body().mass() * kG);
}

namespace {

// Full throttle from rest: 0-100, then on until the car stops gaining.
void run_straight(int index, HandlingFigures& f) {
    HandlingRig rig(index, 1, 130);
    float start = rig.time();
    float last_check = start, last_speed = 0;
    while (rig.time() - start < 90) {
        // Scripted like the autopilot: straight down the middle of the road.
        Vec3 p = rig.car().transform().position();
        rig.axes().throttle = 1;
        // Steers against both offset and heading: 2 m to the right and pointing 3 degrees right
        // gives -0.1 - 0.06 = -0.16.
        rig.axes().steer = std::clamp(-0.05f * p.x - 0.02f * rig.heading(), -0.3f, 0.3f);
        rig.step();
        float v = rig.kmh();
        // Zero means "not reached yet", so the first crossing is kept; a car that never gets to
        // 100 leaves it at zero.
        if (f.zero_to_100 == 0 && v >= 100) f.zero_to_100 = rig.time() - start;
        if (rig.time() - last_check >= 2) {
            // Compares speeds 2 s apart and stops on a gain under 0.3 km/h, but not in the first
            // 10 s.
            if (v - last_speed < 0.3f && rig.time() - start > 10) break;
            last_check = rig.time();
            last_speed = v;
        }
        if (p.z > 129 * HandlingRig::kPieceLength) break;
    }
    f.top_speed = rig.kmh();
}

// Up to 100 km/h, then the brake key held until the car stands.
void run_stop(int index, HandlingFigures& f) {
    HandlingRig rig(index, 1, 12);
    while (rig.kmh() < 100 && rig.time() < 30) {
        rig.keys({.throttle = 1});
        rig.step();
    }
    const float v0 = rig.body().velocity().length();
    const Vec3 from = rig.car().transform().position();
    const float heading = rig.heading();
    rig.keys({.brake = 1});
    for (int i = 0; i < 1000 && rig.kmh() > 0.5f; ++i) {
        rig.step();
        f.stop_locked = f.stop_locked || rig.any_wheel_locked();
        // Ends the run once the car rolls backwards, which would shorten the measured distance.
        if (rig.controller().forward_speed() < 0) break;
    }
    Vec3 d = rig.car().transform().position() - from;
    f.stop_distance = Vec3{d.x, 0, d.z}.length();
    // Mean deceleration from v²/2d: 27.8 m/s stopped in 40 m is 9.65 m/s², or 0.98 g.
    f.stop_g = f.stop_distance > 0 ? v0 * v0 / (2 * f.stop_distance) / kG : 0;
    f.stop_yaw = std::fabs(rig.heading() - heading);
}

// Full steer at a held 40 km/h on a wide pad: the sideways acceleration it settles to.
void run_skidpad(int index, HandlingFigures& f) {
    HandlingRig rig(index, 9, 4);
    // The heading assist holds the car to the track's direction; a circle needs it off.
    rig.car().get_component<PlayerScript>()->isDead = true;
    auto hold = [&](float kmh, float steer) {
        rig.axes().steer = steer;
        // Full throttle from 4.75 km/h below the target, 0.25 at 1 km/h below, none from 0.25
        // above.
        rig.axes().throttle = std::clamp(0.05f + (kmh - rig.kmh()) * 0.2f, 0.0f, 1.0f);
        rig.axes().brake = 0;
        rig.step();
    };
    while (rig.kmh() < 40 && rig.time() < 20) hold(40, 0);
    float sum = 0;
    int n = 0;
    Vec3 before = rig.body().velocity();
    for (int i = 0; i < 300; ++i) {
        hold(40, 1);
        Vec3 v = rig.body().velocity();
        Vec3 a = (v - before) / HandlingRig::kDt;
        before = v;
        Vec3 flat{v.x, 0, v.z};
        float speed = flat.length();
        // The first 150 steps let the turn settle. After that the acceleration is projected on the
        // horizontal normal to the travel, which leaves out speeding up and slowing down.
        if (i >= 150 && speed > 1) {
            Vec3 across = Vec3{-flat.z, 0, flat.x} / speed;
            sum += std::fabs(a.dot(across));
            ++n;
        }
    }
    f.skidpad_g = n ? sum / static_cast<float>(n) / kG : 0;
}

// Dropped from 10 m onto the road: the landing's peak load and how it settles.
void run_drop(int index, HandlingFigures& f) {
    HandlingRig rig(index, 1, 2);
    const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(index)];
    const float rest = rig.height();
    f.clearance = rest - tuning.body.y / 2;
    const WheelCollider& w = *rig.controller().wheel(0);
    // Origin height with the suspension fully compressed, the wheel centre level with its anchor.
    // For the Rookie that is 0.33 + 0.25 = 0.58 m.
    const float bottom = w.radius - w.transform().local_position().y;
    Vec3 p = rig.car().transform().position();
    rig.car().transform().set_position(p + Vec3{0, 10, 0});
    rig.body().set_velocity({});
    rig.body().set_angular_velocity({});
    // Steps once before the load is tested, so the wait for touch-down doesn't start from the
    // contacts of the car at rest.
    rig.step();
    while (rig.wheel_load() == 0 && rig.time() < 10) rig.step();
    const float touch = rig.time();
    f.drop_peak = rig.wheel_load();  // the first contact is the hardest
    float lowest = rig.height(), settled = touch;
    bool rising = false;
    for (int i = 0; i < 150; ++i) {
        rig.step();
        f.drop_peak = std::max(f.drop_peak, rig.wheel_load());
        lowest = std::min(lowest, rig.height());
        float vy = rig.body().velocity().y;
        // A rebound: the body rising again at a walking pace or more.
        if (vy > 0.2f && !rising) ++f.drop_rebounds;
        // Set after the count and cleared only below -0.2 m/s, so wavering around 0.2 isn't
        // counted twice: 0.3, 0.1, 0.3 is one rebound, 0.3, -0.3, 0.3 is two.
        if (vy > 0.2f) rising = true;
        if (vy < -0.2f) rising = false;
        // Keeps the last moment the car was over 2 cm from rest height or moving vertically faster
        // than 0.1 m/s; settling time runs from touch-down to there.
        if (std::fabs(rig.height() - rest) > 0.02f || std::fabs(vy) > 0.1f) settled = rig.time();
    }
    f.drop_settle = settled - touch;
    f.drop_bottomed = lowest <= bottom + 0.005f;
    // Share of travel used at the lowest point: a Rookie down to 0.70 m has 0.12 of its 0.3 m
    // left, so 0.6.
    f.drop_travel = 1 - (lowest - bottom) / w.suspension_distance;
}

}  // namespace

// The tests read some figures before writing them (the 0-100 time, the lock flag, the rebound
// count), so these must start at zero or false.
HandlingFigures measure_handling(int index) {
    HandlingFigures f;
    run_straight(index, f);
    run_stop(index, f);
    run_skidpad(index, f);
    run_drop(index, f);
    return f;
}

std::string handling_table_header() {
    return "car        0-100 s  top km/h  100-0 m  brake g  yaw deg  lock  skid g  drop pk  "
           "settle s  rebounds  travel  bottom  clear m";
}

// Field widths match the header's columns; change both together.
std::string handling_table_row(int index, const HandlingFigures& f) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%-10s %7.2f  %8.1f  %7.1f  %7.2f  %7.1f  %4s  %6.2f  %7.1f  %8.2f  %8d  %5.0f%%  "
                  "%6s  %7.2f",
                  vehicle_specs()[static_cast<std::size_t>(index)].name, f.zero_to_100,
                  f.top_speed, f.stop_distance, f.stop_g, f.stop_yaw, f.stop_locked ? "yes" : "no",
                  f.skidpad_g, f.drop_peak, f.drop_settle, f.drop_rebounds,
                  f.drop_travel * 100, f.drop_bottomed ? "yes" : "no", f.clearance);
    return line;
}

}  // namespace sr
