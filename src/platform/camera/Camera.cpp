/*
 * Finds the cameras of the current world and converts between screen pixels and world space. The
 * conversions all start from pixel_rect, which scales the clamped viewport by the Display size,
 * and then apply the vertical field of view and the transform. Enabling and disabling keep the
 * CameraRegistry up to date, and main and all read from it.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera/CameraRegistry.h"
#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"

namespace sr {

Camera* Camera::main() {
    World* w = World::current_or_null();
    if (!w) return nullptr;
    auto* reg = w->service<CameraRegistry>();
    if (!reg) return nullptr;
    // With several tagged cameras the one enabled earliest wins; depth plays no part.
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
    // Stable, so cameras of equal depth stay in the order they were enabled.
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

bool Camera::draws_layer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    return (culling_mask >> layer) & 1u;
}

void Camera::set_layer_drawn(int layer, bool drawn) {
    if (layer < 0 || layer > 31)
        throw ContentFault("Camera on " + name() + ": no layer " + std::to_string(layer));
    const std::uint32_t bit = 1u << layer;
    culling_mask = drawn ? (culling_mask | bit) : (culling_mask & ~bit);
}

ViewportRect Camera::pixel_rect() const {
    Display& d = world().service_or_add<Display>();
    const float w = static_cast<float>(d.width()), h = static_cast<float>(d.height());
    const float x0 = clamp01(viewport.x), y0 = clamp01(viewport.y);
    // Both edges are clamped before subtracting: x 0.75 and width 0.5 on an 800 pixel view give x
    // 600 and width 200, not 400.
    const float x1 = clamp01(viewport.x + viewport.width),
                y1 = clamp01(viewport.y + viewport.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

Vec2 Camera::pixel_size() const {
    ViewportRect r = pixel_rect();
    return {r.width, r.height};
}

float Camera::aspect() const {
    Vec2 s = pixel_size();
    return s.x > 0 && s.y > 0 ? s.x / s.y : 1.0f;
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    ViewportRect r = pixel_rect();
    // An empty rect would otherwise divide by zero below.
    Vec2 size{std::max(r.width, 1e-6f), std::max(r.height, 1e-6f)};
    float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
    // Maps the rect to -1..1 with 0 at its centre. At 90 degrees, aspect 2 and z 10, the right
    // edge lies 20 units to the side.
    float nx = (screen.x - r.x) / size.x * 2 - 1;
    float ny = (screen.y - r.y) / size.y * 2 - 1;
    Vec3 local{nx * tan_half * aspect() * screen.z, ny * tan_half * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::world_to_screen_point(Vec3 world_point) const {
    ViewportRect r = pixel_rect();
    Vec3 local = transform().rotation().inverse() * (world_point - transform().position());
    float tan_half = std::tan(field_of_view * 0.5f * kDeg2Rad);
    // In the camera's own plane the projection would divide by zero, so the rect's centre stands
    // in.
    if (std::fabs(local.z) < 1e-6f) return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, local.z};
    // Behind the camera z is negative, which mirrors x and y; callers have to check the returned
    // z.
    float nx = local.x / (local.z * tan_half * aspect());
    float ny = local.y / (local.z * tan_half);
    return {r.x + (nx + 1) * 0.5f * r.width, r.y + (ny + 1) * 0.5f * r.height, local.z};
}

ScreenRay Camera::screen_point_to_ray(Vec2 screen) const {
    // Needs near_clip above 0: at 0 this point is the camera's own position and gives no
    // direction.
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
