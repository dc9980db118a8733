#pragma once
// The ghost of the level's best run: a translucent copy of the vehicle that follows the poses
// that run had, step for step from its release. It has no collider and no body, so it touches
// nothing; it hides when the camera comes within a few metres, so it never blocks the view.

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
    static constexpr float kHideWithin = 4;  // metres from the camera

    Ref<TimeTrial> trial;
    Ref<GameObject> camera;  // the main camera, whose distance hides the ghost
    std::vector<GhostPose> poses;

    void awake() override;
    void late_update() override;

    bool shown() const;

  private:
    Ref<GameObject> body_;
};

}  // namespace sr
