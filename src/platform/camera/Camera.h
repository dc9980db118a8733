#pragma once
// A camera: what the renderer draws the world from. Its pose is its object's transform (a
// CameraBrain on the same object moves it to the live virtual camera). The main camera is
// the enabled camera on an active object tagged "MainCamera".
//
// Screen points are pixels from the bottom-left corner, y up, of the game view (the world's
// Display, platform/device).

#include <cstdint>
#include <vector>

#include "platform/camera/ScreenRay.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace sr {

class Camera : public Component {
  public:
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    std::uint32_t culling_mask = Layers::kAll;  // layers drawn
    float depth = 0;  // cameras draw in ascending depth, the higher on top
    Color background{0.19f, 0.3f, 0.47f, 1};

    static Camera* main();
    // Enabled cameras on active objects, by ascending depth.
    static std::vector<Camera*> all();

    bool draws_layer(int layer) const { return (culling_mask >> layer) & 1u; }
    Vec2 pixel_size() const;
    float aspect() const;

    // `screen` is (x, y) pixels and z the distance along the camera's forward axis.
    Vec3 screen_to_world_point(Vec3 screen) const;
    // x, y pixels; z the distance in front of the camera (negative behind it).
    Vec3 world_to_screen_point(Vec3 world) const;
    ScreenRay screen_point_to_ray(Vec2 screen) const;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace sr
