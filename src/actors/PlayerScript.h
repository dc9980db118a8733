#pragma once
// Landing feedback on the player's vehicle: a wheel landing harder than its threshold shakes
// the four gameplay cameras, drops a mud burst, bumps the vehicle up and plays the jump
// sound, all scaled by how fast the vehicle was falling; then further landings are ignored
// for 1.2 s. While all four wheels are on the track it eases the heading toward world yaw 0.

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelHit.h"

namespace sr {

class AudioClip;
class AudioSource;
class GameManagerScript;
class Rigidbody;
class UIController;
class VehicleController;
enum class WheelPosition;

class PlayerScript : public Component {
  public:
    Ref<GameManagerScript> gm;
    Ref<UIController> uic;
    Ref<VehicleController> carController;
    Ref<AudioSource> jumP_sound;
    bool isDead = false;
    Vec2 carBumpinessMinMax{2000, 5000};
    bool allWheelsHitting = false;
    bool FLWheelHitting = false;
    bool FRWheelHitting = false;
    bool RLWheelHitting = false;
    bool RRWheelHitting = false;
    Ref<GameObject> hardLandingMudParticle;
    std::shared_ptr<AudioClip> hardLandingAudioClip;
    Ref<Rigidbody> rb;
    float targetNoiseFrequency = 1;
    float targetNoiseAmplitude = 1;
    bool hardLandingTriggered = false;
    AnimationCurve percentageCurve = AnimationCurve::linear(0, 0, 1, 1);

    void TriggerHardLanding(WheelHit hitInfo);
    float CalculateValueByPercentageWithCurve(float val, float minInput, float maxInput,
                                              float minOutput, float maxOutput) const;
    float CalculateValueByPercentage(float val, float minInput, float maxInput, float minOutput,
                                     float maxOutput) const;
    // The contact flag a wheel owns.
    bool& wheel_flag(WheelPosition position);

    void awake() override;
    void start() override;
    void fixed_update() override;

  private:
    Routine hard_landing(WheelHit hitInfo);
    void set_camera_noise(float frequency, float amplitude);
};

}  // namespace sr
