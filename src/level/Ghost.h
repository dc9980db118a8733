#pragma once
// The ghost of the level's best run: a translucent copy of the vehicle that follows the poses
// that run had, step for step from its release. It has no collider and no body, so it touches
// nothing; it hides when the camera comes within a few metres, or when it sits on the player's
// own car, so it never blocks the view.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

class TimeTrial;

struct GhostPose {
    Vec3 position;
    Quat rotation;
};

class Ghost : public Component {
  public:
    static constexpr int kEvery = 5;         // a pose every 5 fixed steps (0.1 s)
    static constexpr float kHideWithin = 4;     // metres from the camera
    static constexpr float kHideOverCar = 3.5f;  // metres from the player's car

    Ref<TimeTrial> trial;
    Ref<GameObject> camera;  // the main camera, whose distance hides the ghost
    Ref<GameObject> car;     // the player's car: a ghost on top of it only clouds it
    std::vector<GhostPose> poses;

    void awake() override;
    // Puts this look (a child of the ghost) in place of the plain boxes it starts with.
    void use_look(GameObject& look);
    void late_update() override;

    bool shown() const;

  private:
    Ref<GameObject> body_;
};

}  // namespace sr
