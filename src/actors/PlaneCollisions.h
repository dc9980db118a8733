#pragma once
// The plane of the flying levels: its briefing point pauses the game once, standing still on
// the runway fills the parking bar until the level completes, a false runway fails the level,
// and a crash faster than 10 units per second (anything but a bullet) blows it up.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class AudioClip;
class GameManagerScript;
class Image;

class PlaneCollisions : public Component {
  public:
    Ref<GameObject> explosionParticle;
    Ref<GameObject> splash;
    std::shared_ptr<AudioClip> explosionSound;
    std::shared_ptr<AudioClip> splashSound;
    float planeVelocity = 0;
    Ref<Image> parkingSplash;
    bool briefshow = false;
    Ref<GameObject> MidBriefPanel;
    Ref<GameObject> FalseRadarpoint;
    Ref<GameObject> RunwayRadarObject;
    Ref<GameObject> LFailWrong;
    Ref<GameObject> MCamera;

    void update() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;

  private:
    GameManagerScript& manager() const;
};

}  // namespace sr
