#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"

namespace sr {

Camera* Camera::main() {
    World* w = World::current_or_null();
    if (!w) return nullptr;
    auto* reg = w->service<CameraRegistry>();
    if (!reg) return nullptr;
    for (Camera* c : reg->cameras())
        if (c->game_object().compare_tag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::all() {
    World* w = World::current_or_null();
    if (!w) return {};
    auto* reg = w->service<CameraRegistry>();
    if (!reg) return {};
    std::vector<Camera*> out = reg->cameras();
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Vec2 Camera::pixel_size() const {
    Display& d = world().service_or_add<Display>();
    return {static_cast<float>(d.width()), static_cast<float>(d.height())};
}

float Camera::aspect() const {
    Vec2 s = pixel_size();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    Vec2 size = pixel_size();
    float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
    float nx = screen.x / size.x * 2 - 1;
    float ny = screen.y / size.y * 2 - 1;
    Vec3 local{nx * tan_half * aspect() * screen.z, ny * tan_half * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::world_to_screen_point(Vec3 world_point) const {
    Vec2 size = pixel_size();
    Vec3 local = transform().rotation().inverse() * (world_point - transform().position());
    float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
    if (std::fabs(local.z) < 1e-6f) return {size.x * 0.5f, size.y * 0.5f, local.z};
    float nx = local.x / (local.z * tan_half * aspect());
    float ny = local.y / (local.z * tan_half);
    return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, local.z};
}

ScreenRay Camera::screen_point_to_ray(Vec2 screen) const {
    Vec3 on_near = screen_to_world_point({screen.x, screen.y, near_clip});
    Vec3 dir = (on_near - transform().position()).normalized();
    return {on_near, dir};
}

void Camera::on_enable() {
    CameraRegistry::of(world()).add(*this);
}

void Camera::on_disable() {
    CameraRegistry::of(world()).remove(*this);
}

}  // namespace sr
