#include "level/Ghost.h"

#include <algorithm>
#include <cmath>

#include "level/TimeTrial.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

void Ghost::use_look(GameObject& look) {
    if (GameObject* old = body_.get(); old && old != &look) world().destroy(*old);
    look.set_active(false);
    body_ = look;
}

void Ghost::awake() {
    GameObject& body = world().create_object("GhostBody", &transform());
    const Color tint{0.55f, 0.8f, 1.0f, 0.35f};
    auto part = [&](Vec3 size, Vec3 offset) {
        auto& m = body.add_component<MeshRenderer>();
        m.size = size;
        m.offset = offset;
        m.material.color = tint;
        m.cast_shadows = false;
    };
    part({1.9f, 0.7f, 4.2f}, {0, 0.55f, 0});       // the body
    part({1.6f, 0.55f, 2.0f}, {0, 1.15f, -0.2f});  // the cabin
    body.set_active(false);
    body_ = body;
}

bool Ghost::shown() const {
    const GameObject* b = body_.get();
    return b && b->active_self();
}

void Ghost::late_update() {
    GameObject* b = body_.get();
    const TimeTrial* t = trial.get();
    if (!b) return;
    const int since =
        t && t->release_step() >= 0 && t->finish_step() < 0 ? t->steps() - t->release_step() : -1;
    bool show = !poses.empty() && since >= 0;
    if (show) {
        const float at = static_cast<float>(since) / kEvery;
        const std::size_t i = std::min(static_cast<std::size_t>(at), poses.size() - 1);
        const std::size_t j = std::min(i + 1, poses.size() - 1);
        const float f = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
        transform().set_position_and_rotation(lerp(poses[i].position, poses[j].position, f),
                                              slerp(poses[i].rotation, poses[j].rotation, f));
        if (const GameObject* cam = camera.get())
            show = (cam->transform().position() - transform().position()).length() > kHideWithin;
        if (const GameObject* c = car.get(); show && c)
            show = (c->transform().position() - transform().position()).length() > kHideOverCar;
    }
    if (b->active_self() != show) b->set_active(show);
}

}  // namespace sr
