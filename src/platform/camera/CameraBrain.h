#pragma once
// Sits on the main camera and, while enabled, puts the camera where the live virtual camera
// says (pose, noise and field of view), blending over `default_blend` seconds when the live
// camera changes. Disabled, it leaves the camera where it is. With a state animator set, the
// camera named by the animator's playing state is live whenever it is enabled on an active
// object; otherwise (and when the state names none) the priorities decide.
//
// The brains move their cameras in the systems' late update (CameraDirector), after every
// component's late_update has moved what the virtual cameras follow.

#include <vector>

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class Animator;
class VirtualCamera;

class CameraBrain : public Component {
  public:
    float default_blend = 1.0f;  // seconds, eased in and out; 0 cuts
    Ref<Animator> state_animator;
    bool blend_on_enable = false;  // otherwise enabling cuts to the live camera

    // The virtual camera that should be live now.
    VirtualCamera* choose() const;
    // The one the camera was last put to (null before the first update).
    VirtualCamera* live_camera() const;
    bool is_blending() const { return run_->blending; }
    // The next update goes straight to the live camera.
    void cut() { run_->cut = true; }

    // Puts the camera on the live virtual camera for this frame (CameraDirector calls it).
    void drive();

    void awake() override;
    void on_enable() override;
    void on_disable() override;

  private:
    struct Run {
        Ref<VirtualCamera> live;
        bool cut = true;
        bool blending = false;
        float blend_time = 0;
        CameraState from;
        mutable std::vector<VirtualCamera*> cameras;  // choose()'s list, kept between frames
    };
    CameraState current_pose() const;

    Fresh<Run> run_;
};

}  // namespace sr
