// The catalogue's cars on the handling rig (a road of the game's flat pieces, each car as
// make_vehicle builds it), driven with the keyboard the way a player does.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actors/CarRotate.h"
#include "actors/PlayerScript.h"
#include "content/VehicleCatalog.h"
#include "content/VehicleCatalogHandling.h"
#include "garage/Carselection.h"
#include "level/UIController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace sr {
namespace {

// Angle between where the car points and where it goes, degrees.
float sideslip(HandlingRig& rig) {
    Vec3 v = rig.body().velocity();
    if (Vec3{v.x, 0, v.z}.length() < 1) return 0;
    float course = std::atan2(v.x, v.z) / kDeg2Rad;
    float d = std::fmod(std::fabs(rig.heading() - course), 360.0f);
    return d > 180 ? 360 - d : d;
}

void up_to(HandlingRig& rig, float kmh) {
    while (rig.kmh() < kmh && rig.time() < 30) {
        rig.keys({.throttle = 1});
        rig.step();
    }
}

class EveryCar : public ::testing::TestWithParam<int> {};

TEST_P(EveryCar, TheBrakeKeyFrom100StopsStraightWithNoWheelLocked) {
    HandlingRig rig(GetParam(), 1, 12);
    up_to(rig, 100);
    const float heading = rig.heading();
    rig.keys({.brake = 1});
    bool locked = false;
    int steps = 0;
    while (rig.controller().forward_speed() > 0.5f && steps++ < 500) {
        rig.step();
        locked = locked || rig.any_wheel_locked();
    }
    EXPECT_LT(steps, 500);
    EXPECT_FALSE(locked);
    EXPECT_LT(std::fabs(rig.heading() - heading), 5);
}

TEST_P(EveryCar, BrakeAndFullSteerFrom100DoNotSpin) {
    HandlingRig rig(GetParam(), 9, 12);
    rig.car().get_component<PlayerScript>()->isDead = true;  // no heading assist to help
    up_to(rig, 100);
    const float heading = rig.heading();
    rig.keys({.brake = 1, .steer = 1});
    float worst = 0;
    for (int i = 0; i < 100 && rig.kmh() > 5; ++i) {
        rig.step();
        ASSERT_GT(rig.wheel_load(), 0) << "still on the pad";
        worst = std::max(worst, sideslip(rig));
    }
    EXPECT_LT(worst, 12) << "the tail came round";
    EXPECT_GT(rig.heading() - heading, 15) << "and it still steers";
}

TEST_P(EveryCar, TheHandbrakeAt70LocksTheRearAndCounterSteerRecovers) {
    HandlingRig rig(GetParam(), 9, 12);
    rig.car().get_component<PlayerScript>()->isDead = true;
    up_to(rig, 70);
    const float heading = rig.heading();
    rig.keys({.steer = 0.0f, .handbrake = true});
    rig.step(5);
    const VehicleController& c = rig.controller();
    EXPECT_EQ(c.rear_left()->rpm(), 0);
    EXPECT_EQ(c.rear_right()->rpm(), 0);
    EXPECT_GT(c.front_left()->rpm(), 0) << "the handbrake holds the rear only";
    // Into a turn on the handbrake, then off it and steering against the slide.
    rig.keys({.steer = 1, .handbrake = true});
    rig.step(20);
    EXPECT_GT(sideslip(rig), 5) << "the tail steps out";
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        float s = sideslip(rig);
        worst = std::max(worst, s);
        rig.keys({.throttle = 0.0f, .steer = s > 3 ? -1.0f : 0.0f});
        rig.step();
    }
    EXPECT_LT(sideslip(rig), 5) << "it straightens, after at worst " << worst << " degrees";
    float turned = std::fabs(rig.heading() - heading);
    EXPECT_LT(std::min(turned, 360 - turned), 120) << "no spin";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryCar, ::testing::Range(0, kVehicleCount),
                         [](const auto& info) {
                             return std::string(vehicle_specs()[static_cast<std::size_t>(
                                                                   info.param)]
                                                    .name);
                         });

// The figures of every car, measured once for the tests below.
const std::vector<HandlingFigures>& figures() {
    static const std::vector<HandlingFigures> all = [] {
        std::vector<HandlingFigures> f;
        for (int i = 0; i < kVehicleCount; ++i) f.push_back(measure_handling(i));
        return f;
    }();
    return all;
}

// The garage's bars, as the vehicle carousel sets them when its scene starts.
struct Bars {
    std::vector<float> speed, engine, tyre, brake;
};
Bars garage_bars() {
    World w;
    GameObject& g = w.create_object("CarSelection");
    auto& c = g.add_component<Carselection>();
    c.start();
    return {c.fillspeed, c.fillengine, c.filltyre, c.fillbrake};
}

// Each figure is in its band, and a car whose bar is fuller does better on it.
TEST(CatalogueFigures, FollowTheGarageBarsInTheirBands) {
    const auto& f = figures();
    const Bars bars = garage_bars();
    ASSERT_EQ(bars.speed.size(), static_cast<std::size_t>(kVehicleCount));
    for (int i = 0; i < kVehicleCount; ++i) {
        const char* name = vehicle_specs()[static_cast<std::size_t>(i)].name;
        const HandlingFigures& c = f[static_cast<std::size_t>(i)];
        EXPECT_GT(c.zero_to_100, 0) << name;
        EXPECT_LT(c.zero_to_100, 9) << name;
        EXPECT_GE(c.stop_g, 0.9f) << name;
        EXPECT_LE(c.stop_g, 1.2f) << name;
        EXPECT_FALSE(c.stop_locked) << name;
        EXPECT_GE(c.skidpad_g, 0.8f) << name;
        EXPECT_LE(c.skidpad_g, 1.1f) << name;
        for (int j = 0; j < kVehicleCount; ++j) {
            const HandlingFigures& d = f[static_cast<std::size_t>(j)];
            auto u = static_cast<std::size_t>(i), v = static_cast<std::size_t>(j);
            if (bars.engine[u] > bars.engine[v]) {
                EXPECT_LT(c.zero_to_100, d.zero_to_100) << name << " against " << j;
            }
            if (bars.speed[u] > bars.speed[v]) {
                EXPECT_GT(c.top_speed, d.top_speed) << name << " against " << j;
            }
            if (bars.tyre[u] > bars.tyre[v]) {
                EXPECT_GT(c.skidpad_g, d.skidpad_g) << name << " against " << j;
            }
            if (bars.brake[u] > bars.brake[v]) {
                EXPECT_GT(c.stop_g, d.stop_g) << name << " against " << j;
            }
        }
    }
    EXPECT_GE(f.front().zero_to_100, 6) << "the starter";
    EXPECT_LE(f.front().zero_to_100, 9) << "the starter";
    EXPECT_LT(f.back().zero_to_100, 4) << "the fastest";
}

// The top speed is where drag meets the power, below the rev limit: no wall.
TEST(CatalogueFigures, TopSpeedComesFromDragBeforeTheRevLimit) {
    for (int i = 0; i < kVehicleCount; ++i) {
        const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(i)];
        EXPECT_LT(figures()[static_cast<std::size_t>(i)].top_speed, tuning.top_speed * 0.97f)
            << tuning.name;
    }
    HandlingRig rig(0, 1, 60);
    while (rig.kmh() < 100 && rig.time() < 20) {
        rig.axes().throttle = 1;
        rig.step();
    }
    rig.axes().throttle = 0;
    const float before = rig.kmh();
    rig.step(50);
    EXPECT_LT(rig.kmh(), before - 3) << "let off, drag slows the car";
}

// Dropped 10 m onto the road, every car compresses, rebounds and rests within 0.6 s, with
// travel to spare and no spike of load (a linear damper's is 35-55 times the car's weight);
// no body touches a flat road, the monster truck's least of all.
TEST(CatalogueFigures, ATenMetreDropSettlesWithoutBottomingOut) {
    for (int i = 0; i < kVehicleCount; ++i) {
        const HandlingFigures& c = figures()[static_cast<std::size_t>(i)];
        const char* name = vehicle_specs()[static_cast<std::size_t>(i)].name;
        EXPECT_LT(c.drop_settle, 0.6f) << name;
        EXPECT_EQ(c.drop_rebounds, 1) << name;
        EXPECT_FALSE(c.drop_bottomed) << name;
        EXPECT_LT(c.drop_travel, 0.9f) << name;
        EXPECT_LT(c.drop_peak, 45) << name;
        EXPECT_GT(c.clearance, 0.3f) << name;
    }
    float monster = figures()[5].clearance;
    for (const HandlingFigures& c : figures()) EXPECT_GE(monster, c.clearance);
}

TEST(CatalogueFigures, TheMonsterTruckBodyNeverTouchesAFlatRoad) {
    HandlingRig rig(5, 5, 12);
    int contacts_before = rig.controller().impact_count();
    float lowest = 1e9f;
    auto watch = [&](const DrivingInput& in, int steps) {
        rig.keys(in);
        for (int i = 0; i < steps; ++i) {
            rig.step();
            lowest = std::min(lowest, rig.height());
        }
    };
    watch({.throttle = 1}, 200);
    watch({.brake = 1}, 150);
    watch({.throttle = 1, .steer = 1}, 150);
    watch({.brake = 1, .steer = -1}, 100);
    const VehicleSpec& tuning = vehicle_specs()[5];
    EXPECT_GT(lowest - tuning.body.y / 2, 0.3f) << "the body's floor stays well off the road";
    EXPECT_EQ(rig.controller().impact_count(), contacts_before);
}

// Full tilt, as the in-level controller passes it from a button, a key or the stick, pitches
// every car at 40-60 degrees a second after half a second in the air.
TEST(CatalogueFigures, FullTiltPitchesEveryCarAtAPaceAPlayerFeels) {
    float full = 0;
    {
        World w;
        GameObject& g = w.create_object("UI");
        g.set_active(false);
        full = g.add_component<UIController>().tiltInput;
    }
    for (int i = 0; i < kVehicleCount; ++i) {
        for (float sign : {1.0f, -1.0f}) {
            HandlingRig rig(i, 1, 2);
            Vec3 p = rig.car().transform().position();
            rig.car().transform().set_position(p + Vec3{0, 12, 0});
            rig.step();
            rig.car().get_component<CarRotate>()->rotateangle = sign * full;
            rig.step(25);
            float rate = rig.body().angular_velocity().dot(rig.car().transform().right()) / kDeg2Rad;
            EXPECT_GE(sign * rate, 40) << vehicle_specs()[static_cast<std::size_t>(i)].name;
            EXPECT_LE(sign * rate, 60) << vehicle_specs()[static_cast<std::size_t>(i)].name;
        }
    }
}

// Off a ledge nose first: within a second in the air full nose-up tilt lifts every car's nose
// past level, so a player can land it on its wheels; left alone it would land on its nose.
TEST(CatalogueFigures, ANoseFirstFallOffALedgeIsCorrectedWithTilt) {
    float full = 0;
    {
        World w;
        GameObject& g = w.create_object("UI");
        g.set_active(false);
        full = g.add_component<UIController>().tiltInput;
    }
    for (int i = 0; i < kVehicleCount; ++i) {
        const char* name = vehicle_specs()[static_cast<std::size_t>(i)].name;
        // Nose-down pitch, degrees, a second after leaving the ledge at 35 degrees down.
        auto nose_down_after = [&](float tilt) {
            HandlingRig rig(i, 1, 2);
            const Vec3 p = rig.car().transform().position();
            rig.car().transform().set_position_and_rotation(p + Vec3{0, 15, 0},
                                                            Quat::euler(35, 0, 0));
            rig.step();
            rig.car().get_component<CarRotate>()->rotateangle = tilt;
            rig.step(50);
            return std::asin(-rig.car().transform().forward().y) / kDeg2Rad;
        };
        const float alone = nose_down_after(0), tilted = nose_down_after(-full);
        EXPECT_GT(alone, 25) << name << ": left alone it stays nose down";
        EXPECT_LT(tilted, 0) << name << ": tilted, the nose has come up past level";
        EXPECT_GT(alone - tilted, 35) << name;
    }
}

// Keys are on or off: the car's input eases in over 0.15 s and back out as fast. A pad's
// stick passes at once.
TEST(VehicleInputRamp, KeysEaseInAndOutAndAPadPassesAtOnce) {
    HandlingRig rig(0, 1, 2);
    VehicleController& c = rig.controller();
    rig.keys({.steer = 1});
    rig.step(3);
    EXPECT_NEAR(c.input.steer, 0.4f, 0.01f);
    rig.step(5);
    EXPECT_FLOAT_EQ(c.input.steer, 1);
    rig.keys({});
    rig.step(4);
    EXPECT_NEAR(c.input.steer, 1 - 4 * 0.02f / 0.15f, 0.01f);
    rig.step(4);
    EXPECT_FLOAT_EQ(c.input.steer, 0);
    rig.keys({.steer = -1});
    rig.step(2);
    EXPECT_LT(c.input.steer, 0) << "a reversal goes through the middle at the same pace";
    rig.keys({});
    rig.step(10);
    rig.axes().feed(DrivingFeed::Gamepad, {.steer = 0.6f});
    rig.step();
    EXPECT_FLOAT_EQ(c.input.steer, 0.6f);
    rig.axes().feed(DrivingFeed::Gamepad, {});
    rig.step();
    EXPECT_FLOAT_EQ(c.input.steer, 0);
    // Code that drives the axes is obeyed at once.
    rig.axes().code_driven = true;
    rig.axes().throttle = 1;
    rig.step();
    EXPECT_FLOAT_EQ(c.input.throttle, 1);
}

}  // namespace
}  // namespace sr
