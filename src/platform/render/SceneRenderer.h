#pragma once
// The 3D pass: every enabled MeshRenderer on an active object whose layer the camera draws
// (lit by the sun, by the few point and spot lights whose range reaches it, and fog; shadowed
// from a shadow map when asked and the sun is bright enough), the sky with its sun behind
// them, then the decals (flat quads on the road) and the particles as camera-facing quads. What it draws comes from the world's
// RenderRegistry. Internal to platform/render.
//
// Cheap on a software rasteriser: meshes outside the view are skipped, opaque ones are drawn
// front to back with back faces culled (so hidden pixels fail the depth test before shading),
// the sky fills only what is left, and each material kind has its own compiled shader.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderMath.h"

namespace sr {
class Camera;
class DecalBatch;
class Light;
class MeshRenderer;
enum class MeshShape;
class ParticleEmitter;
struct Material;
class World;
}  // namespace sr

namespace sr::render {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // bottom-left origin
};

struct SceneSettings {
    bool shadows = true;
    bool coarse = false;         // round shapes drawn with fewer triangles
    float draw_distance = 1000;  // metres; the camera's far clip is cut to it
    int shadow_map_size = 1024;
    int lights_per_mesh = 3;  // point lights (1 to 3)
    bool precise_timing = false;  // wait for the GPU after the shadow pass to time it
};

struct RenderStats {
    int draw_calls = 0;
    int meshes = 0;
    int culled = 0;
    int shadow_casters = 0;
    int particles = 0;
    double shadow_ms = 0;  // with precise timing
    void reset() { *this = {}; }
};

class SceneRenderer {
  public:
    bool init(const gl::Api& gl, std::string* error);
    void destroy();
    // The framebuffer the view is drawn into (bound again after the shadow pass); with
    // `top_row_first` the picture is stored upside down (the viewport is given that way).
    void set_target(GLuint fbo, bool top_row_first = false) {
        target_fbo_ = fbo;
        flip_y_ = top_row_first;
    }
    // Draws the world as `camera` sees it into `viewport` of the bound framebuffer.
    // What the camera clears first follows its clear flags (sky, colour, depth, nothing).
    void draw(World& world, const Camera& camera, PixelRect viewport, const SceneSettings& settings,
              RenderStats& stats);
    // Between these, the draws of one frame share the world's registry of meshes, lights and
    // emitters; without them each draw looks it up for itself.
    void begin_frame(World& world);
    void end_frame() { frame_open_ = false; }

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        int count = 0;  // indices
    };
    struct Item {
        const MeshRenderer* mesh;
        Mat4 model;
        Mat4 normal;
        Vec3 centre;
        float radius;
        float distance;  // of the centre from the camera
        int variant;
        bool mirrored;   // an odd number of negative scales turns the faces inside out
        bool two_sided;  // open, or the camera is inside it
        bool coarse;     // drawn with the fewer-sided round shapes (low quality, or small on screen)
        std::array<std::int8_t, 4> lights{};  // the point lights that reach it, by slot
    };
    // The lit program for one kind of material, with the locations set per mesh.
    struct LitVariant {
        GlProgram program;
        bool tried = false, ok = false;
        unsigned frame_uniforms = 0;  // the draw whose shared uniforms it holds
    };
    // What every lit program of one draw shares.
    struct SharedUniforms {
        Mat4 view_proj, light_vp;
        Vec3 to_sun, sun_color, ambient, fog_color, camera;
        float fog_start = 0, fog_end = 0;
        float shadow_offset = 0;
        float point_pos[68] = {}, point_color[68] = {}, point_dir[68] = {};
    };
    // Variant bits: pattern (3), unlit, shadowed, point lights (2 bits: 0 to 3), fogged.
    static constexpr int kVariants = 256;
    static constexpr int kShadowed = 16;  // the variant bit of the shadow lookup
    static constexpr int kFogged = 128;
    static int variant_of(const Material& material, bool shadows, int points, bool fogged);
    LitVariant* lit_variant(int key, std::string* error = nullptr);
    void bind_shared(LitVariant& v);
    void build_meshes();
    GpuMesh upload(MeshShape shape, bool coarse);
    // Floats per instance: model matrix, normal matrix, colour, texture offset and scale,
    // point-light indices.
    static constexpr int kInstanceFloats = 44;
    // Draws `count` instances of `shape`, their values packed as the lit shader takes them.
    void draw_instances(MeshShape shape, const float* data, int count, bool coarse = false);
    bool ensure_shadow_map(int size);
    // The texels of the shadow map a pixel of this view can look up (in the camera's
    // frustum, the map's box and the bounds of the meshes that look it up); empty when no
    // pixel does.
    // `bounds` are the planes of the view's frustum and of the map's box.
    PixelRect shadow_texels(std::vector<Plane> bounds, const Mat4& light_vp) const;
    void draw_items(const std::vector<Item>& items, RenderStats& stats);
    void draw_sky(const Camera& camera, PixelRect viewport, RenderStats& stats);
    void draw_particles(const Camera& camera, const Mat4& view_proj, RenderStats& stats);
    void gather(World& world);

    const gl::Api* gl_ = nullptr;
    GpuMesh meshes_[5];
    GpuMesh coarse_meshes_[5];  // round shapes with fewer sides; the others share meshes_
    bool coarse_ = false;       // this view's
    std::array<LitVariant, kVariants> lit_;
    GlProgram depth_, sky_, particle_;
    SharedUniforms shared_;
    unsigned draw_serial_ = 0;
    bool frame_open_ = false;
    // The world's registry's lists, for the frame (or the draw) at hand.
    const std::vector<Light*>* lights_ = nullptr;
    const std::vector<MeshRenderer*>* mesh_renderers_ = nullptr;
    const std::vector<ParticleEmitter*>* emitters_ = nullptr;
    const std::vector<DecalBatch*>* decals_ = nullptr;
    std::vector<Item> opaque_, blended_, casters_;
    std::vector<const Item*> shadow_runs_;
    std::vector<float> instance_data_;
    GLuint instance_vbo_ = 0;
    GLuint sky_vao_ = 0, sky_vbo_ = 0, sky_ibo_ = 0;
    int sky_count_ = 0;
    GLuint particle_vao_ = 0, particle_vbo_ = 0;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    GLuint target_fbo_ = 0;
    bool flip_y_ = false;
    std::vector<float> particle_data_;
};

}  // namespace sr::render
