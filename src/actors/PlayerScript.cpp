/*
 * Reacts to how a car meets the ground. While the four wheel flags are set, each physics step
 * turns the heading a little towards zero; wheel_flag hands the flags out as references for its
 * caller to set. A landing reported through TriggerHardLanding runs one timed routine that scales
 * camera shake, an upward bump and the landing sound with the vertical speed.
 */
#include "actors/PlayerScript.h"
#include "actors/Spawn.h"

#include <cmath>

#include "actors/PlayerWheel.h"
#include "level/GameManagerScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

void PlayerScript::awake() {
    rb = get_component<Rigidbody>();
}

void PlayerScript::start() {
    // A vehicle laid out without its level manager reference uses the scene's one.
    if (!gm) gm = world().find_object_of_type<GameManagerScript>();
}

bool& PlayerScript::wheel_flag(WheelPosition position) {
    switch (position) {
        case WheelPosition::FL:
            return FLWheelHitting;
        case WheelPosition::FR:
            return FRWheelHitting;
        case WheelPosition::RL:
            return RLWheelHitting;
        case WheelPosition::RR:
            return RRWheelHitting;
    }
    throw ContentFault("unknown wheel position");
}

void PlayerScript::fixed_update() {
    if (isDead) return;
    if (FLWheelHitting && FRWheelHitting && RLWheelHitting && RRWheelHitting) {
        allWheelsHitting = true;
        Transform& t = transform();
        const Vec3 e = t.euler_angles();
        // Pitch and roll are kept and yaw is pulled to 0 by the length of the step: at 0.02 s
        // about 2 percent of the remaining angle, so 30 degrees becomes about 29.4.
        t.set_rotation(nlerp(t.rotation(), Quat::euler(e.x, 0, e.z), Time::fixed_delta_time()));
    } else {
        allWheelsHitting = false;
    }
}

void PlayerScript::TriggerHardLanding(WheelHit hitInfo) {
    if (hardLandingTriggered) return;
    // Set before the routine starts and cleared at its end, so further wheels touching down in the
    // same landing do not add more bumps.
    hardLandingTriggered = true;
    start_routine(hard_landing(std::move(hitInfo)));
}

void PlayerScript::set_camera_noise(float frequency, float amplitude) {
    GameManagerScript& manager = *gm;
    for (const Ref<VirtualCamera>* cam : {&manager.CarVirtualCamera, &manager.sideposeCamera,
                                          &manager.cameradepth, &manager.cameraHight}) {
        CameraNoise& noise = (*cam)->require_noise();
        noise.frequency_gain = frequency;
        noise.amplitude_gain = amplitude;
    }
}

Routine PlayerScript::hard_landing(WheelHit hitInfo) {
    const float v = std::fabs(rb->velocity().y);
    log_debug("hard landing: force ", hitInfo.force, ", vertical speed ", v);
    if (const GameObject* mud = hardLandingMudParticle.get())
        spawn(world(), *mud, hitInfo.point + Vec3(0, 0, 1.5f), Quat::euler(-90, 0, 0));
    // With a straight curve from 0 to 1, a v of 9 is halfway between 6 and 12 and gives a
    // frequency of 0.8 + 0.7 * 0.5 = 1.15.
    targetNoiseFrequency = CalculateValueByPercentageWithCurve(v, 6, 12, 0.8f, 1.5f);
    targetNoiseAmplitude = CalculateValueByPercentageWithCurve(v, 4, 9, 1, 2);
    set_camera_noise(targetNoiseFrequency, targetNoiseAmplitude);
    const float bump =
        CalculateValueByPercentageWithCurve(v, 4, 9, carBumpinessMinMax.x, carBumpinessMinMax.y);
    rb->add_force_at_position(Vec3(0, bump, 0), hitInfo.point, ForceMode::Impulse);
    if (AudioSource* sound = jumP_sound.get()) {
        sound->set_volume(GameSounds::landing_volume(v));  // the harder, the louder
        sound->play();
    }
    const float shake = CalculateValueByPercentageWithCurve(v, 6, 12, 0.1f, 0.3f);
    co_await wait_seconds(shake);
    // The gains go to 1, not to what they were before the landing. New landings stay ignored for
    // another 1.2 s.
    set_camera_noise(1, 1);
    co_await wait_seconds(1.2);
    hardLandingTriggered = false;
}

float PlayerScript::CalculateValueByPercentageWithCurve(float val, float minInput, float maxInput,
                                                        float minOutput, float maxOutput) const {
    // Not clamped here: 3 in a range of 6 to 12 gives -0.5, and the curve decides what that
    // yields. The two input bounds must differ.
    const float t = (val - minInput) / (maxInput - minInput);
    const float a = percentageCurve.evaluate(t);
    const float out = minOutput + (maxOutput - minOutput) * a;
    log_debug("curve: input ", val, ", evaluated ", a, ", output ", out);
    return out;
}

float PlayerScript::CalculateValueByPercentage(float val, float minInput, float maxInput,
                                               float minOutput, float maxOutput) const {
    log_debug("percentage: input ", val);
    // Only the low end is capped: with 6 to 12 mapped to 0 to 1, an input of 15 returns 1.5.
    if (val < minInput) return minOutput;
    const float out =
        minOutput + (val - minInput) / (maxInput - minInput) * (maxOutput - minOutput);
    log_debug("percentage: output ", out);
    return out;
}

}  // namespace sr
