#pragma once
// A camera: what the renderer draws the world from. Its pose is its object's transform (a
// CameraBrain on the same object moves it to the live virtual camera). The main camera is
// the enabled camera on an active object tagged "MainCamera".
//
// Screen points are pixels from the bottom-left corner, y up, of the game view (the world's
// Display, platform/device); a camera with a viewport maps them through its pixel rect.
//
// What to draw and where is state only (the window front end draws it): the viewport, what
// to clear first, the layers drawn, the order among cameras, and an optional named render
// target (a texture the UI shows) in place of the screen.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera/ScreenRay.h"
#include "platform/camera/ViewportRect.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace sr {

enum class CameraClearFlags {
    Skybox,      // the sky, then the scene
    SolidColor,  // `background`, then the scene
    DepthOnly,   // keep what cameras below drew; only the depth is cleared (an inset)
    Nothing,
};

class Camera : public Component {
  public:
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    std::uint32_t culling_mask = Layers::kAll;  // layers drawn, one bit per layer
    float depth = 0;  // cameras draw in ascending depth, the higher on top
    CameraClearFlags clear_flags = CameraClearFlags::Skybox;
    Color background{0.19f, 0.3f, 0.47f, 1};
    ViewportRect viewport;       // the whole view by default
    std::string target_texture;  // "" draws to the screen; else the named render target

    static Camera* main();
    // Enabled cameras on active objects, by ascending depth.
    static std::vector<Camera*> all();

    // False for layers outside 0..31.
    bool draws_layer(int layer) const;
    // Turns one layer on or off in the culling mask; a content fault outside 0..31.
    void set_layer_drawn(int layer, bool drawn);
    // The viewport in pixels of the game view, cut to the view (Unity-like: a viewport
    // reaching past an edge loses what is past it).
    ViewportRect pixel_rect() const;
    // The pixel rect's size, and its width over height (1 when it is empty).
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
