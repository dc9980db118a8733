#pragma once
// The 3D pass: the sky, every enabled MeshRenderer on an active object whose layer the
// camera draws (lit by the sun, up to eight point lights and fog; shadowed from a shadow map
// when asked), then the particles as camera-facing quads. Internal to platform/render.

#include <string>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderMath.h"

namespace sr {
class Camera;
class World;
}  // namespace sr

namespace sr::render {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // bottom-left origin
};

struct SceneSettings {
    bool shadows = true;
    float draw_distance = 1000;  // metres; the camera's far clip is cut to it
    int shadow_map_size = 2048;
};

struct RenderStats {
    int draw_calls = 0;
    int meshes = 0;
    int culled = 0;
    int shadow_casters = 0;
    int particles = 0;
    void reset() { *this = {}; }
};

class SceneRenderer {
  public:
    bool init(const gl::Api& gl, std::string* error);
    void destroy();
    // The framebuffer the view is drawn into (bound again after the shadow pass).
    void set_target(GLuint fbo) { target_fbo_ = fbo; }
    // Draws the world as `camera` sees it into `viewport` of the bound framebuffer.
    // What the camera clears first follows its clear flags (sky, colour, depth, nothing).
    void draw(World& world, const Camera& camera, PixelRect viewport, const SceneSettings& settings,
              RenderStats& stats);

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        int count = 0;
    };
    struct Item;
    void build_meshes();
    bool ensure_shadow_map(int size);
    void draw_sky(const Camera& camera, PixelRect viewport, const Mat4& proj, RenderStats& stats);
    void draw_particles(World& world, const Camera& camera, const Mat4& view_proj,
                        RenderStats& stats);

    const gl::Api* gl_ = nullptr;
    GpuMesh meshes_[5];
    GlProgram lit_, depth_, sky_, particle_;
    GLuint sky_vao_ = 0, sky_vbo_ = 0;
    GLuint particle_vao_ = 0, particle_vbo_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    GLuint target_fbo_ = 0;
    std::vector<float> particle_data_;
};

}  // namespace sr::render
