/*
 * Chooses a virtual camera and writes its state onto this object's transform and Camera. Enabling
 * registers the brain with the CameraRegistry and disabling removes it; drive then does the work
 * each frame, starting a blend or a cut when the choice changes.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

VirtualCamera* CameraBrain::choose() const {
    auto* reg = world().service<CameraRegistry>();
    if (!reg) return nullptr;
    if (Animator* a = state_animator.get(); a && a->is_active_and_enabled()) {
        const std::string& wanted = a->live_camera();
        if (!wanted.empty()) {
            std::vector<VirtualCamera*>& cams = run_->cameras;
            reg->virtual_cameras(cams);
            // If no registered camera has the wanted name, the choice falls through to priority.
            for (VirtualCamera* v : cams)
                if (v->name() == wanted) return v;
        }
    }
    return reg->highest_priority();
}

VirtualCamera* CameraBrain::live_camera() const {
    return run_->live.get();
}

CameraState CameraBrain::current_pose() const {
    CameraState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    if (Camera* c = get_component<Camera>()) s.field_of_view = c->field_of_view;
    return s;
}

void CameraBrain::on_enable() {
    Run& r = *run_;
    r.blending = false;
    r.live.reset();
    // With blend_on_enable the cut flag stays clear, which lets drive blend from the camera's
    // present pose even though no camera is live yet.
    r.cut = !blend_on_enable;
    world().service_or_add<CameraDirector>();
    CameraRegistry::of(world()).add(*this);
}

void CameraBrain::awake() {
    // Made here, while the scene is built, rather than on the first enable: that may come
    // from a button handler, inside another system's turn.
    world().service_or_add<CameraDirector>();
}

void CameraBrain::on_disable() {
    CameraRegistry::of(world()).remove(*this);
}

void CameraBrain::drive() {
    Run& r = *run_;
    VirtualCamera* cam = choose();
    // Returning here leaves a pending cut set, so it applies once a camera is available.
    if (!cam) return;
    if (cam != r.live.get()) {
        bool had_live = static_cast<bool>(r.live) || !r.cut;
        if (!r.cut && had_live && default_blend > 0) {
            // Starting from the actual pose means a change in the middle of a blend continues
            // without a jump.
            r.from = current_pose();
            r.blending = true;
            r.blend_time = 0;
        } else {
            r.blending = false;
        }
        r.live = cam;
    }
    // A requested cut also ends a blend already under way to the same camera.
    if (r.cut) r.blending = false;
    r.cut = false;

    CameraState s = cam->state();
    if (r.blending) {
        r.blend_time += world().time().delta_time;
        float t = clamp01(r.blend_time / default_blend);
        // Smoothstep, slow at both ends: t = 0.25 gives w of about 0.16, and 0.5 gives 0.5. The
        // target state is read afresh each frame, so the blend lands on a moving camera.
        float w = t * t * (3 - 2 * t);
        s.position = lerp(r.from.position, s.position, w);
        s.rotation = slerp(r.from.rotation, s.rotation, w);
        s.field_of_view = lerp(r.from.field_of_view, s.field_of_view, w);
        if (t >= 1) r.blending = false;
    }
    transform().set_position_and_rotation(s.position, s.rotation);
    if (Camera* c = get_component<Camera>()) c->field_of_view = s.field_of_view;
}

}  // namespace sr
