#pragma once
// What a vehicle's wheels leave behind, read each frame from the wheels' last ground contact:
// tyre smoke and skid marks from a wheel that slides (sideways, or along while locked) faster
// than `slide_speed`, at its contact point, and a burst of dust when the wheels come back to
// the ground after `min_air_time` in the air, falling faster than `dust_min_speed`, more
// for a harder landing. Only looks: it reads the physics and never acts on it, and its
// particles draw from the effects' own random numbers.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class GameObject;
class ParticleEmitter;
class SkidMarks;
class VehicleController;
class World;
class WheelCollider;

class WheelEffects : public Component {
  public:
    Ref<ParticleEmitter> smoke;  // emitted from here; its object moves to the wheel
    Ref<ParticleEmitter> dust;
    Ref<SkidMarks> skid_marks;

    float slide_speed = 2.5f;   // m/s of slip at the contact patch where smoke starts
    float smoke_rate = 45;      // particles a second from a wheel at twice slide_speed
    float mark_step = 0.35f;    // m of travel per skid-mark quad
    float min_air_time = 0.3f;  // s with every wheel off the ground before a landing
    float dust_min_speed = 3;   // m/s falling; at or below it a landing raises no dust
    float dust_per_speed = 5;   // particles per m/s of fall
    int max_dust = 60;
    float dust_carried = 0.45f;  // share of the car's velocity the dust cloud keeps

    // How fast the wheel's tyre slides over the ground now (0 while airborne).
    static float slip_speed(const WheelCollider& wheel);
    // Particles of a landing at `fall_speed` m/s (0 at or below dust_min_speed).
    int dust_for(float fall_speed) const;

    void start() override;
    void update() override;

  private:
    struct Wheel {
        bool marking = false;
        Vec3 last_mark;
        float carry = 0;  // smoke particles owed
    };
    struct Run {
        Ref<VehicleController> vehicle;
        std::array<Wheel, 4> wheels;
        float air_time = 0;
        float fall_speed = 0;  // downwards, m/s, as of the last airborne frame
    };
    void land(VehicleController& v, float fall_speed);
    Fresh<Run> run_;
};

// Gives `car` (a vehicle) its tyre smoke, skid marks and landing dust.
WheelEffects& add_wheel_effects(World& w, GameObject& car);

}  // namespace sr
