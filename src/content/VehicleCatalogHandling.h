#pragma once
// The handling rig: one of the catalogue's cars, built by make_vehicle, on a road laid from
// the game's own flat piece, driven through the manoeuvres the handling figures come from.
// The bench prints the figures for every car; the tests hold them to their bands.

#include <string>

#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"

namespace sr {

class Rigidbody;
class VehicleController;

struct HandlingFigures {
    float zero_to_100 = 0;    // s; 0 when never reached
    float top_speed = 0;      // km/h, where full throttle stops gaining
    float stop_distance = 0;  // m from 100 km/h with the brake key held
    float stop_g = 0;         // mean deceleration of that stop
    float stop_yaw = 0;       // degrees the heading turned during it
    bool stop_locked = false; // a wheel stopped turning while the car still rolled
    float skidpad_g = 0;      // steady sideways acceleration, full steer at 40 km/h
    float drop_peak = 0;      // peak of the wheels' load over the car's weight, 10 m drop
    float drop_settle = 0;    // s from touching down until the body rests
    int drop_rebounds = 0;    // times the body rose again after touching down
    bool drop_bottomed = false;  // the suspension ran out of travel
    float drop_travel = 0;       // share of the travel the deepest point of it used
    float clearance = 0;      // m under the body at rest
};

class HandlingRig {
  public:
    // Car `index` standing at rest on a road `columns` pieces wide and `rows` pieces long,
    // facing +z, its rear wheels near the first piece's start.
    HandlingRig(int index, int columns, int rows);
    ~HandlingRig();
    HandlingRig(const HandlingRig&) = delete;
    HandlingRig& operator=(const HandlingRig&) = delete;

    World& world() { return world_; }
    GameObject& car() { return *car_; }
    Rigidbody& body() const;
    VehicleController& controller() const;
    DrivingAxes& axes() { return *axes_; }

    // What the keyboard holds (ramped as keys are).
    void keys(const DrivingInput& held) { axes_->feed(DrivingFeed::Keyboard, held); }
    void step(int n = 1);  // n frames of one fixed step each
    float time() const;    // s since the rig was built
    float kmh() const;
    float height() const;    // of the car's origin over the road
    float heading() const;   // degrees, 0 down +z, positive to the right
    bool any_wheel_locked() const;  // on the ground, not turning, the car moving
    float wheel_load() const;       // the four suspension forces over the car's weight

    static constexpr float kDt = 0.02f;
    static constexpr float kPieceLength = 40;
    static constexpr float kPieceWidth = 12;

  private:
    World world_;
    GameObject* car_ = nullptr;
    DrivingAxes* axes_ = nullptr;
    int index_;
};

HandlingFigures measure_handling(int index);
// A header line and one line per car, in columns.
std::string handling_table_header();
std::string handling_table_row(int index, const HandlingFigures& f);

}  // namespace sr
