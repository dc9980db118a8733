#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/DecalBatch.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SkySettings.h"

namespace sr::render {

namespace {

// The point lights a frame hands the shader (the nearest to the camera); each mesh is lit by
// at most kLightsPerMesh of them, those whose range reaches it. One more slot holds a dark
// light that pads a mesh's list up to the count its shader was compiled for.
constexpr int kMaxPointLights = 16;
constexpr int kLightsPerMesh = 3;
constexpr int kNoLight = kMaxPointLights;
// The dimmest sun that casts shadows, and the smallest caster (its radius per metre of
// distance from the camera).
constexpr float kShadowingSun = 0.25f;
constexpr float kSmallestCaster = 0.004f;
// A round mesh whose radius is under this share of its distance is drawn coarse.
constexpr float kCoarseAt = 0.06f;

// The lit shader is compiled per material kind (pattern, unlit, shadowed, point-lit) with the
// choices as constants: a software rasteriser runs both sides of a branch on a uniform, so
// one shader with switches paid for every pattern, the shadow taps and the light loop on
// every pixel. The sun's diffuse term is taken per vertex (exact on the flat faces of boxes
// and wedges); point lights, shadows and fog stay per pixel.
// What differs between meshes of one shape and material kind (their matrices, colour and
// texture placement) comes per instance, so a run of them is one draw.
const char* kLitVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in mat4 i_model;
in mat4 i_normal;
in vec4 i_color;
in vec4 i_tex;
in vec4 i_lights;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform vec3 u_sun_dir;
uniform float u_shadow_offset;
#if POINTS
uniform vec4 u_point_pos[17];
uniform vec4 u_point_color[17];
uniform vec4 u_point_dir[17];  // a spot's axis and the cosine of its half angle
#endif
out vec3 v_world;
flat out vec4 v_color;
#if PATTERN != 0
flat out vec4 v_tex;
#endif
#if !UNLIT
out float v_sun;
#endif
#if POINTS
out vec3 v_normal;
// The lights of this mesh, looked up once a vertex: an index into a uniform array per pixel
// is a gather per component on a software rasteriser.
flat out vec4 v_point_pos[POINTS];
flat out vec3 v_point_color[POINTS];
flat out vec4 v_point_dir[POINTS];
#endif
#if PATTERN != 0
out vec2 v_uv;
#endif
#if SHADOWS
out vec4 v_light;
#endif
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = i_color;
    vec3 n = normalize(mat3(i_normal) * a_normal);
#if !UNLIT
    v_sun = max(dot(n, u_sun_dir), 0.0);
#endif
#if POINTS
    v_normal = n;
    ivec4 lights = ivec4(i_lights);
    for (int i = 0; i < POINTS; ++i) {
        // The range as its inverse, and the cone's edge as a scale and offset: no division
        // per pixel.
        vec4 p = u_point_pos[lights[i]];
        vec4 a = u_point_dir[lights[i]];
        v_point_pos[i] = vec4(p.xyz, 1.0 / p.w);
        v_point_color[i] = u_point_color[lights[i]].rgb;
        v_point_dir[i] = vec4(a.xyz * -12.5, a.w * 12.5);
    }
#endif
#if PATTERN != 0
    v_uv = a_uv;
    v_tex = i_tex;
#endif
#if SHADOWS
    // Looked up from a point pushed out along the normal by about a texel of the map: a lit
    // face then never reads its own depth back as a shadow (no acne), at any slope.
    v_light = u_light_vp * vec4(world.xyz + n * u_shadow_offset, 1.0);
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* kLitFragment = R"(
in vec3 v_world;
flat in vec4 v_color;
#if PATTERN != 0
flat in vec4 v_tex;
#endif
#if !UNLIT
in float v_sun;
#endif
#if POINTS
in vec3 v_normal;
flat in vec4 v_point_pos[POINTS];
flat in vec3 v_point_color[POINTS];
flat in vec4 v_point_dir[POINTS];
#endif
#if PATTERN != 0
in vec2 v_uv;
#endif
#if SHADOWS
in vec4 v_light;
#endif
out vec4 frag;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
uniform vec3 u_camera;
#if SHADOWS
#ifdef GL_ES
precision highp sampler2DShadow;
#endif
uniform sampler2DShadow u_shadow_map;
#endif

// A cheap hash of a cell (interleaved gradient noise): no sine, which a software rasteriser
// pays dearly for on every pixel.
float cell_noise(vec2 c) {
    return fract(52.9829189 * fract(dot(c, vec2(0.06711056, 0.00583715))));
}

float pattern() {
#if PATTERN == 0
    return 1.0;
#else
    vec2 p = v_uv * v_tex.zw + v_tex.xy;
#if PATTERN == 1
    return 0.7 + 0.3 * step(0.5, fract(p.x * 4.0));
#elif PATTERN == 2
    vec2 c = floor(p * 4.0);
    return 0.7 + 0.3 * mod(c.x + c.y, 2.0);
#elif PATTERN == 3
    // road: a dashed centre line and solid edge lines set in from the kerbs
    float a = abs(p.x - 0.5) * 2.0;
    float edge = step(0.86, a) * step(a, 0.91);
    float dash = step(a, 0.025) * step(0.55, fract(p.y * 4.0));
    return 1.0 + 1.7 * max(edge, dash);
#elif PATTERN == 4
    vec2 g = abs(fract(p * 8.0) - 0.5);
    return 0.8 + 0.2 * step(0.45, max(g.x, g.y));
#elif PATTERN == 6
    // chevrons: bright and dark bands in a V, pointing along the slab
    float v = fract(p.y * 2.0 - abs(p.x - 0.5) * 1.5);
    return 0.8 + 0.45 * step(0.5, v);
#elif PATTERN == 7
    // grass: tufts over larger patches
    float fine = cell_noise(floor(p * 40.0));
    float coarse = cell_noise(floor(p * 3.0) * 7.0 + 3.0);
    return 0.8 + 0.12 * fine + 0.16 * coarse;
#else
    float n = fract(sin(dot(floor(p * 32.0), vec2(12.9898, 78.233))) * 43758.5453);
    return 0.85 + 0.15 * n;
#endif
#endif
}

#if SHADOWS
// One filtered lookup compares the four nearest texels and blends them: a soft edge rather
// than a stair (more taps cost a software rasteriser a millisecond a frame for little).
float shadow_factor() {
    vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    return texture(u_shadow_map, vec3(p.xy, p.z - 0.0005));
}
#endif

void main() {
    vec3 base = v_color.rgb * pattern();
#if UNLIT
    vec3 c = base;
#else
    float ndl = v_sun;
#if SHADOWS
    ndl *= shadow_factor();
#endif
    vec3 light = u_ambient + u_sun_color * ndl;
#if POINTS
    // POINTS is how many lights this mesh's list holds (1 to 3): a fixed loop, no branch. A
    // point light's cone is the whole sphere (a cosine of -2).
    // The normal is left as interpolated: exact on flat faces, a shade short of unit length
    // between the vertices of a round one.
    vec3 n = v_normal;
    for (int i = 0; i < POINTS; ++i) {
        vec3 d = v_point_pos[i].xyz - v_world;
        float dd = max(dot(d, d), 1e-6);
        float inv = inversesqrt(dd);
        vec3 l = d * inv;
        float att = clamp(1.0 - dd * inv * v_point_pos[i].w, 0.0, 1.0);
        // smoothstep over 0.08 of cosine past the cone's edge
        float t = clamp(dot(l, v_point_dir[i].xyz) - v_point_dir[i].w, 0.0, 1.0);
        float cone = t * t * (3.0 - 2.0 * t);
        light += v_point_color[i] * (max(dot(n, l), 0.0) * att * att * cone);
    }
#endif
    vec3 c = base * light;
#endif
#if FOG
    float f = clamp((length(v_world - u_camera) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001),
                    0.0, 1.0);
    frag = vec4(mix(c, u_fog_color, f), v_color.a);
#else
    frag = vec4(c, v_color.a);
#endif
}
)";

// The light's view-projection times the model, per instance.
const char* kDepthVertex = R"(
in vec3 a_position;
in mat4 i_model;
void main() { gl_Position = i_model * vec4(a_position, 1.0); }
)";

// The shadow framebuffer has no colour attachment and its draw buffer is GL_NONE, so this colour
// goes nowhere; the pass leaves just depth behind.
const char* kDepthFragment = R"(
out vec4 frag;
void main() { frag = vec4(1.0); }
)";

// Drawn after the opaque meshes at the far plane, so only the pixels nothing covers pay for
// it. The gradient is taken at the corners of a screen-wide grid and blended across each
// cell: a software rasteriser then only interpolates a colour per pixel.
const char* kSkyVertex = R"(
in vec3 a_position;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec2 u_tan;
uniform float u_flip_y;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec3 v_color;
out vec3 v_dir;
void main() {
    vec3 dir = u_forward + u_right * a_position.x * u_tan.x + u_up * a_position.y * u_tan.y;
    v_dir = dir;
    float y = dir.y / length(dir);
    v_color = y >= 0.0 ? mix(u_horizon, u_zenith, smoothstep(0.0, 0.45, y))
                       : mix(u_horizon, u_ground, smoothstep(0.0, 0.2, -y));
    gl_Position = vec4(a_position.x, a_position.y * u_flip_y, 1.0, 1.0);
}
)";

// The sun (or the moon, when it is dim) as a disc with a glow, taken per pixel from the
// interpolated view direction: a dot product and two smoothsteps.
const char* kSkyFragment = R"(
in vec3 v_color;
in vec3 v_dir;
uniform vec3 u_to_sun;
uniform vec3 u_sun_tint;
out vec4 frag;
void main() {
    float d = dot(normalize(v_dir), u_to_sun);
    float disc = smoothstep(0.9986, 0.9991, d);
    float glow = smoothstep(0.96, 1.0, d);
    frag = vec4(v_color + u_sun_tint * (disc + 0.35 * glow * glow), 1.0);
}
)";

// Cells of the sky grid: fine enough that a tilted horizon stays sharp.
constexpr int kSkyColumns = 8, kSkyRows = 32;

// A particle's quad carries its corners as a_uv (-1..1) and is drawn as a soft round puff;
// a decal's carries 0 and is filled flat.
const char* kParticleVertex = R"(
in vec3 a_position;
in vec4 a_color;
in vec2 a_uv;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec4 v_color;
in vec2 v_uv;
out vec4 frag;
void main() {
    float a = v_color.a * (1.0 - smoothstep(0.3, 1.0, dot(v_uv, v_uv)));
    if (a < 0.004) discard;
    frag = vec4(v_color.rgb, a);
}
)";

int distance_band(float d) {
    return static_cast<int>(2 * std::log2(std::max(d, 1.0f)));
}

int pattern_of(const std::string& name) {
    if (name.empty()) return 0;
    if (name == "stripes") return 1;
    if (name == "checker") return 2;
    if (name == "road") return 3;
    if (name == "grid") return 4;
    if (name == "chevrons") return 6;
    if (name == "grass") return 7;
    return 5;  // any other name: a speckled surface
}

// The six planes of a view-projection, for sphere culling (a, b, c, d; inside >= 0).
struct Frustum {
    // One row per plane, in the pairs left and right, bottom and top, near and far.
    float p[6][4];
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                float* q = p[i * 2 + s];
                float sign = s == 0 ? 1.0f : -1.0f;
                // A point is inside the clip volume when -w <= x, y, z <= w. Each inequality is a
                // row of the matrix added to or subtracted from the w row: with i = 0 and s = 0
                // this is w + x >= 0, the left plane. A projection flipped in y just swaps the
                // bottom and top planes, so culling is unaffected.
                for (int c = 0; c < 4; ++c) q[c] = m.at(3, c) + sign * m.at(i, c);
                // Scaling each normal to unit length makes the plane equation a distance in world
                // units, which visible can compare with a radius. A zero normal is divided by 1
                // instead of 0.
                float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
                for (int c = 0; c < 4; ++c) q[c] /= len > 0 ? len : 1;
            }
    }
    // Rejects a sphere when it lies wholly behind one plane: a centre 3 units outside goes with
    // radius 2 and stays with radius 4. A sphere beyond a corner may pass all six tests, so true
    // means possibly visible, while false is certain.
    bool visible(Vec3 c, float r) const {
        for (const auto& q : p)
            if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
        return true;
    }
};

}  // namespace

int SceneRenderer::variant_of(const Material& material, bool shadows, int points, bool fogged) {
    const int pattern = pattern_of(material.texture) | (fogged ? kFogged : 0);
    if (material.unlit) return pattern | 8;
    const int slots = std::clamp(points, 0, 3);
    return pattern | (shadows ? kShadowed : 0) | (slots << 5);
}

SceneRenderer::LitVariant* SceneRenderer::lit_variant(int key, std::string* error) {
    LitVariant& v = lit_[static_cast<std::size_t>(key)];
    if (v.tried) return v.ok ? &v : nullptr;
    v.tried = true;
    const std::string defines = "#define PATTERN " + std::to_string(key & 7) + "\n#define UNLIT " +
                                std::to_string((key >> 3) & 1) + "\n#define SHADOWS " +
                                std::to_string((key >> 4) & 1) + "\n#define POINTS " +
                                std::to_string((key >> 5) & 3) + "\n#define FOG " +
                                std::to_string((key >> 7) & 1) + "\n";
    const std::string vertex = defines + kLitVertex, fragment = defines + kLitFragment;
    std::string why;
    v.ok = v.program.build(*gl_, vertex.c_str(), fragment.c_str(), &why);
    if (!v.ok) {
        log_error("renderer: lit shader ", key, ": ", why);
        if (error) *error = why;
        return nullptr;
    }
    GlProgram& p = v.program;
    p.use();
    gl_->Uniform1i(p.uniform("u_shadow_map"), 0);
    return &v;
}

void SceneRenderer::bind_shared(LitVariant& v) {
    v.program.use();
    if (v.frame_uniforms == draw_serial_) return;
    v.frame_uniforms = draw_serial_;
    const gl::Api& gl = *gl_;
    const SharedUniforms& u = shared_;
    GlProgram& p = v.program;
    gl.UniformMatrix4fv(p.uniform("u_view_proj"), 1, GL_FALSE, u.view_proj.m);
    gl.UniformMatrix4fv(p.uniform("u_light_vp"), 1, GL_FALSE, u.light_vp.m);
    gl.Uniform3f(p.uniform("u_sun_dir"), u.to_sun.x, u.to_sun.y, u.to_sun.z);
    gl.Uniform3f(p.uniform("u_sun_color"), u.sun_color.x, u.sun_color.y, u.sun_color.z);
    gl.Uniform3f(p.uniform("u_ambient"), u.ambient.x, u.ambient.y, u.ambient.z);
    gl.Uniform3f(p.uniform("u_fog_color"), u.fog_color.x, u.fog_color.y, u.fog_color.z);
    gl.Uniform2f(p.uniform("u_fog"), u.fog_start, u.fog_end);
    gl.Uniform3f(p.uniform("u_camera"), u.camera.x, u.camera.y, u.camera.z);
    gl.Uniform4fv(p.uniform("u_point_pos"), kMaxPointLights + 1, u.point_pos);
    gl.Uniform4fv(p.uniform("u_point_color"), kMaxPointLights + 1, u.point_color);
    gl.Uniform4fv(p.uniform("u_point_dir"), kMaxPointLights + 1, u.point_dir);
    gl.Uniform1f(p.uniform("u_shadow_offset"), u.shadow_offset);
}

bool SceneRenderer::init(const gl::Api& gl, std::string* error) {
    gl_ = &gl;
    // The plainest and the fullest lit shader now, so a driver that rejects them fails here.
    if (!lit_variant(variant_of({}, false, false, false), error)) return false;
    Material speckled;
    speckled.texture = "speckled";
    if (!lit_variant(variant_of(speckled, true, kLightsPerMesh, true), error)) return false;
    if (!depth_.build(gl, kDepthVertex, kDepthFragment, error)) return false;
    if (!sky_.build(gl, kSkyVertex, kSkyFragment, error)) return false;
    if (!particle_.build(gl, kParticleVertex, kParticleFragment, error)) return false;
    build_meshes();

    std::vector<float> grid;
    std::vector<std::uint16_t> cells;
    for (int r = 0; r <= kSkyRows; ++r)
        for (int c = 0; c <= kSkyColumns; ++c)
            grid.insert(grid.end(), {-1 + 2.0f * c / kSkyColumns, -1 + 2.0f * r / kSkyRows, 0});
    for (int r = 0; r < kSkyRows; ++r)
        for (int c = 0; c < kSkyColumns; ++c) {
            const auto at = [](int row, int col) {
                return static_cast<std::uint16_t>(row * (kSkyColumns + 1) + col);
            };
            cells.insert(cells.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c),
                                       at(r + 1, c + 1), at(r + 1, c)});
        }
    sky_count_ = static_cast<int>(cells.size());
    gl.GenVertexArrays(1, &sky_vao_);
    gl.BindVertexArray(sky_vao_);
    gl.GenBuffers(1, &sky_vbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, sky_vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)),
                  grid.data(), GL_STATIC_DRAW);
    gl.GenBuffers(1, &sky_ibo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(cells.size() * sizeof(std::uint16_t)), cells.data(),
                  GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);

    gl.GenVertexArrays(1, &particle_vao_);
    gl.BindVertexArray(particle_vao_);
    gl.GenBuffers(1, &particle_vbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(28));
    gl.BindVertexArray(0);
    return true;
}

SceneRenderer::GpuMesh SceneRenderer::upload(MeshShape shape, bool coarse) {
    const gl::Api& gl = *gl_;
    const IndexedMesh mesh = index_vertices(build_primitive(shape, coarse));
    GpuMesh m;
    m.count = static_cast<int>(mesh.indices.size());
    gl.GenVertexArrays(1, &m.vao);
    gl.BindVertexArray(m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                  mesh.vertices.data(), GL_STATIC_DRAW);
    gl.GenBuffers(1, &m.ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                  mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    // Per instance: the model and normal matrices (a column per location), colour, texture
    // offset and scale, and the indices of the point lights that reach it.
    gl.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const GLsizei istride = kInstanceFloats * sizeof(float);
    for (GLuint loc = 4; loc < 15; ++loc) {
        gl.EnableVertexAttribArray(loc);
        gl.VertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, istride,
                               reinterpret_cast<void*>((loc - 4) * 4 * sizeof(float)));
        gl.VertexAttribDivisor(loc, 1);
    }
    return m;
}

// The instance buffer comes first, because upload records its name in each vertex array.
void SceneRenderer::build_meshes() {
    gl_->GenBuffers(1, &instance_vbo_);
    for (int s = 0; s < 5; ++s) {
        const auto shape = static_cast<MeshShape>(s);
        meshes_[s] = upload(shape, false);
        const bool round = shape == MeshShape::Sphere || shape == MeshShape::Cylinder;
        // Shapes without curves have no coarser form, so both tables hold the same GL names;
        // destroy checks for that to delete them once.
        coarse_meshes_[s] = round ? upload(shape, true) : meshes_[s];
    }
    gl_->BindVertexArray(0);
}

// Expects count blocks of kInstanceFloats floats. The buffer gets a new store on every call, so
// the driver need not wait for earlier draws still reading the old one. Its name stays the same,
// which keeps the pointers recorded by upload valid.
void SceneRenderer::draw_instances(MeshShape shape, const float* data, int count, bool coarse) {
    const gl::Api& gl = *gl_;
    const GpuMesh& mesh = (coarse ? coarse_meshes_ : meshes_)[static_cast<int>(shape)];
    gl.BindVertexArray(mesh.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * kInstanceFloats * sizeof(float),
                  data, GL_STREAM_DRAW);
    gl.DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, count);
}

// Does nothing when init never ran or when called a second time, as gl_ is cleared at the end. The
// GL context must still be current.
void SceneRenderer::destroy() {
    if (!gl_) return;
    const gl::Api& gl = *gl_;
    for (int s = 0; s < 5; ++s) {
        for (GpuMesh* m : {&meshes_[s], &coarse_meshes_[s]}) {
            if (m == &coarse_meshes_[s] && m->vao == meshes_[s].vao) continue;  // shared
            gl.DeleteBuffers(1, &m->vbo);
            gl.DeleteBuffers(1, &m->ibo);
            gl.DeleteVertexArrays(1, &m->vao);
        }
        meshes_[s] = coarse_meshes_[s] = {};
    }
    gl.DeleteBuffers(1, &instance_vbo_);
    instance_vbo_ = 0;
    gl.DeleteBuffers(1, &sky_vbo_);
    gl.DeleteBuffers(1, &sky_ibo_);
    gl.DeleteVertexArrays(1, &sky_vao_);
    gl.DeleteBuffers(1, &particle_vbo_);
    gl.DeleteVertexArrays(1, &particle_vao_);
    if (shadow_fbo_) gl.DeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) gl.DeleteTextures(1, &shadow_tex_);
    shadow_fbo_ = shadow_tex_ = 0;
    for (LitVariant& v : lit_) {
        v.program.destroy();
        // Also clears tried, so a later init compiles the variants again instead of returning
        // programs that are gone.
        v = {};
    }
    depth_.destroy();
    sky_.destroy();
    particle_.destroy();
    gl_ = nullptr;
}

// Keeps the depth texture and its framebuffer while the size stays the same, and otherwise
// replaces both. Returns whether shadows can be drawn; draw falls back to unshadowed variants on
// false.
bool SceneRenderer::ensure_shadow_map(int size) {
    if (shadow_fbo_ && shadow_size_ == size) return true;
    const gl::Api& gl = *gl_;
    if (shadow_fbo_) gl.DeleteFramebuffers(1, &shadow_fbo_);
    if (shadow_tex_) gl.DeleteTextures(1, &shadow_tex_);
    gl.GenTextures(1, &shadow_tex_);
    gl.BindTexture(GL_TEXTURE_2D, shadow_tex_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                  GL_UNSIGNED_INT, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a sampler2DShadow lookup returns how much of the sample is lit rather
    // than a depth. GL_LEQUAL counts a texel as lit when the pixel is no farther from the light
    // than the stored depth.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &shadow_fbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    GLenum none = GL_NONE;
    // Nothing is attached for colour, and a draw or read buffer naming a missing attachment would
    // make the framebuffer incomplete on desktop GL.
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    shadow_size_ = size;
    return ok;
}

PixelRect SceneRenderer::shadow_texels(std::vector<Plane> planes, const Mat4& light_vp) const {
    const PixelRect whole{0, 0, shadow_size_, shadow_size_};
    // The meshes that look the map up lie inside their bounds.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool any = false;
    for (const std::vector<Item>* list : {&opaque_, &blended_})
        for (const Item& it : *list) {
            if (!(it.variant & kShadowed)) continue;
            any = true;
            lo = {std::min(lo.x, it.centre.x - it.radius), std::min(lo.y, it.centre.y - it.radius),
                  std::min(lo.z, it.centre.z - it.radius)};
            hi = {std::max(hi.x, it.centre.x + it.radius), std::max(hi.y, it.centre.y + it.radius),
                  std::max(hi.z, it.centre.z + it.radius)};
        }
    if (!any) return {};
    planes.push_back({1, 0, 0, -lo.x});
    planes.push_back({-1, 0, 0, hi.x});
    planes.push_back({0, 1, 0, -lo.y});
    planes.push_back({0, -1, 0, hi.y});
    planes.push_back({0, 0, 1, -lo.z});
    planes.push_back({0, 0, -1, hi.z});
    const std::vector<Vec3> corners = convex_corners(planes);
    if (corners.empty()) return whole;
    float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
    for (Vec3 c : corners) {
        const Vec3 p = light_vp.transform_point(c);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Two texels more on each side: a filtered lookup reads the neighbours of its texel.
    const float half = 0.5f * static_cast<float>(shadow_size_);
    const int left = std::max(0, static_cast<int>(std::floor((x0 + 1) * half)) - 2);
    const int bottom = std::max(0, static_cast<int>(std::floor((y0 + 1) * half)) - 2);
    const int right = std::min(shadow_size_, static_cast<int>(std::ceil((x1 + 1) * half)) + 2);
    const int top = std::min(shadow_size_, static_cast<int>(std::ceil((y1 + 1) * half)) + 2);
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

void SceneRenderer::gather(World& world) {
    const RenderRegistry& r = RenderRegistry::of(world);
    lights_ = &r.lights();
    mesh_renderers_ = &r.meshes();
    emitters_ = &r.emitters();
    decals_ = &r.decals();
}

// Call it before the frame's draw calls, so that all cameras share one search of the world. The
// lists must be gathered anew once components have come or gone.
void SceneRenderer::begin_frame(World& world) {
    gather(world);
    frame_open_ = true;
}

void SceneRenderer::draw(World& world, const Camera& camera, PixelRect vp,
                         const SceneSettings& settings, RenderStats& stats) {
    const gl::Api& gl = *gl_;
    if (!frame_open_) gather(world);
    coarse_ = settings.coarse;
    ++draw_serial_;
    const Transform& ct = camera.game_object().transform();
    const Vec3 cam_pos = ct.position();
    const Quat cam_rot = ct.rotation();
    const float far_clip =
        std::max(camera.near_clip + 1, std::min(camera.far_clip, settings.draw_distance));
    const float aspect = vp.height > 0 ? static_cast<float>(vp.width) / vp.height : 1.0f;
    Mat4 proj = Mat4::perspective(camera.field_of_view, aspect, camera.near_clip, far_clip);
    if (flip_y_)
        for (int c = 0; c < 4; ++c) proj.at(1, c) = -proj.at(1, c);
    const Mat4 view_proj = proj * Mat4::view(cam_pos, cam_rot);
    const Frustum frustum(view_proj);

    // Lights: the first enabled directional light is the sun; the nearest point lights.
    const SkySettings& sky = world.service_or_add<SkySettings>();
    Vec3 sun_dir = (Quat::euler(50, -30, 0) * Vec3::forward());
    Color sun_color{1.0f, 0.96f, 0.88f, 1};
    float sun_intensity = 1;
    bool have_sun = false;
    struct Point {
        Vec3 p;
        float range;
        Color c;
        float d;
        Vec3 axis;               // a spot's
        float cos_half = -2.0f;  // -2: all round
    };
    std::vector<Point> points;
    for (Light* l : *lights_) {
        if (!l->enabled()) continue;
        const Transform& lt = l->game_object().transform();
        if (l->type == LightType::Directional) {
            if (have_sun) continue;
            have_sun = true;
            sun_dir = lt.forward();
            sun_color = l->color;
            sun_intensity = l->intensity;
        } else {
            Vec3 p = lt.position();
            float d = distance(p, cam_pos) - l->range;
            if (d > far_clip || l->intensity <= 0) continue;
            const Color c(l->color.r * l->intensity, l->color.g * l->intensity,
                          l->color.b * l->intensity);
            const bool spot = l->type == LightType::Spot;
            const Vec3 axis = spot ? lt.forward() : Vec3{0, -1, 0};
            const float cos_half = spot ? std::cos(0.5f * l->spot_angle * kDeg2Rad) : -2.0f;
            // A pair of lamps side by side (headlights) lights as one lamp of both: half the
            // work for every pixel they reach.
            bool merged = false;
            for (Point& q : points) {
                if (q.cos_half != cos_half || std::fabs(q.range - l->range) > 0.1f * l->range ||
                    distance(q.p, p) > 0.05f * l->range || q.axis.dot(axis) < 0.98f)
                    continue;
                q.p = (q.p + p) * 0.5f;
                q.c = Color(q.c.r + c.r, q.c.g + c.g, q.c.b + c.b);
                merged = true;
                break;
            }
            if (!merged) points.push_back({p, l->range, c, d, axis, cos_half});
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.d < b.d; });
    if (points.size() > kMaxPointLights) points.resize(kMaxPointLights);

    // Shadows pay only under a sun bright enough to cast them (not under the night's moon).
    const bool want_shadows = settings.shadows && sun_intensity >= kShadowingSun;
    // The shadow map covers an orthographic box around the part of the view near the camera.
    const float shadow_half = 45;
    Mat4 light_vp, light_view;
    if (want_shadows) {
        const Vec3 focus = cam_pos + cam_rot * Vec3{0, 0, shadow_half * 0.8f};
        const Vec3 to_light = sun_dir.normalized();
        const Quat light_rot = Quat::look_rotation(
            to_light, std::fabs(to_light.y) > 0.99f ? Vec3::forward() : Vec3::up());
        light_view = Mat4::view(focus - to_light * 150, light_rot);
        light_vp =
            Mat4::ortho(-shadow_half, shadow_half, -shadow_half, shadow_half, 1, 300) * light_view;
    }
    const Frustum light_frustum(light_vp);

    // Fog from a third of the draw distance unless the level says otherwise.
    const float fog_end = sky.fog ? (sky.fog_end > 0 ? sky.fog_end : far_clip) : 1e9f;
    const float fog_start = sky.fog ? (sky.fog_start > 0 ? sky.fog_start : far_clip / 3) : 1e9f;

    // What this camera draws.
    opaque_.clear();
    blended_.clear();
    casters_.clear();
    const float inside_margin = camera.near_clip * 2 + 0.01f;
    for (MeshRenderer* m : *mesh_renderers_) {
        if (!m->enabled()) continue;
        const GameObject& g = m->game_object();
        if (!camera.draws_layer(g.layer())) continue;
        const Transform& t = g.transform();
        Vec3 scale = t.lossy_scale();
        Quat rot = t.rotation();
        Vec3 size = scale.scaled(m->size);
        Vec3 centre = t.position() + rot * scale.scaled(m->offset);
        Item item{m,     Mat4::trs(centre, rot, size), {}, centre, 0.5f * size.length(), 0, 0, false,
                  false, false};
        auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
        item.normal = Mat4::trs({}, rot, {inv(size.x), inv(size.y), inv(size.z)});
        item.mirrored = size.x * size.y * size.z < 0;
        // A caster too small to leave a shadow of a pixel or two where it stands is left out.
        if (m->cast_shadows && want_shadows && !m->material.unlit &&
            item.radius > kSmallestCaster * distance(centre, cam_pos))
            casters_.push_back(item);
        if (!frustum.visible(centre, item.radius)) {
            ++stats.culled;
            continue;
        }
        item.distance = distance(centre, cam_pos);
        // Far away a round shape is a few pixels across: its fewer-sided mesh looks the same.
        item.coarse = coarse_ || item.radius < kCoarseAt * item.distance;
        // Outside the shadow box nothing is shadowed: such meshes skip the lookup per pixel.
        // Nor is a mesh wholly nearer than where the fog starts fogged.
        // Only the lights whose range reaches the mesh light it, the most overlapping first.
        int lit_by = 0;
        if (!points.empty() && !m->material.unlit) {
            std::array<std::pair<float, int>, kMaxPointLights> reach;
            int n = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const float gap = distance(points[i].p, centre) - points[i].range;
                if (gap < item.radius) reach[static_cast<std::size_t>(n++)] = {gap, static_cast<int>(i)};
            }
            std::sort(reach.begin(), reach.begin() + n);
            lit_by = std::min({n, kLightsPerMesh, std::max(settings.lights_per_mesh, 0)});
            for (int k = 0; k < kLightsPerMesh; ++k)
                item.lights[static_cast<std::size_t>(k)] = static_cast<std::int8_t>(
                    k < lit_by ? reach[static_cast<std::size_t>(k)].second : kNoLight);
        }
        item.variant =
            variant_of(m->material, want_shadows && light_frustum.visible(centre, item.radius),
                       lit_by, item.distance + item.radius > fog_start);
        // From inside a closed mesh its inner faces are what shows: draw both sides then.
        const Vec3 local = rot.inverse() * (cam_pos - centre);
        item.two_sided = !is_closed(m->shape) ||
                         (std::fabs(local.x) <= 0.5f * std::fabs(size.x) + inside_margin &&
                          std::fabs(local.y) <= 0.5f * std::fabs(size.y) + inside_margin &&
                          std::fabs(local.z) <= 0.5f * std::fabs(size.z) + inside_margin);
        (m->material.color.a < 0.999f ? blended_ : opaque_).push_back(item);
    }

    const bool shadows =
        want_shadows && !casters_.empty() && ensure_shadow_map(settings.shadow_map_size);
    if (want_shadows && !shadows) {
        // No map to look up: every mesh is drawn unshadowed.
        for (std::vector<Item>* list : {&opaque_, &blended_})
            for (Item& it : *list) it.variant &= ~kShadowed;
    }
    gl.Enable(GL_CULL_FACE);
    if (shadows) {
        const auto started = std::chrono::steady_clock::now();
        std::vector<Plane> bounds;
        for (const auto& q : frustum.p) bounds.push_back({q[0], q[1], q[2], q[3]});
        // The box's sides and far end; nearer the light than its near end a lookup reads as
        // lit whatever the map holds.
        for (int i : {0, 1, 2, 3, 5}) {
            const float* q = light_frustum.p[i];
            bounds.push_back({q[0], q[1], q[2], q[3]});
        }
        const PixelRect texels = shadow_texels(std::move(bounds), light_vp);
        // The map's texels stay where they were (same viewport), so what is drawn in the
        // rectangle is what the whole map held there; outside it no pixel of this view looks.
        const Frustum drawn_frustum(
            Mat4::ortho(-shadow_half + shadow_half * 2 * texels.x / shadow_size_,
                        -shadow_half + shadow_half * 2 * (texels.x + texels.width) / shadow_size_,
                        -shadow_half + shadow_half * 2 * texels.y / shadow_size_,
                        -shadow_half + shadow_half * 2 * (texels.y + texels.height) / shadow_size_,
                        1, 300) *
            light_view);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
        gl.Viewport(0, 0, shadow_size_, shadow_size_);
        gl.Disable(GL_SCISSOR_TEST);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(GL_TRUE);
        // Whole: the driver clears a whole buffer fast, a part of one by drawing over it.
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Scissor(texels.x, texels.y, texels.width, texels.height);
        gl.Enable(GL_SCISSOR_TEST);
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(2, 4);
        // The faces turned from the sun: half the triangles, and lit faces do not shadow
        // themselves.
        gl.CullFace(GL_FRONT);
        depth_.use();
        // Depth alone: what ends in the map does not hang on the order of drawing, so the
        // casters are drawn a shape (and a handedness) at a time.
        shadow_runs_.clear();
        for (const Item& it : casters_) {
            if (texels.width <= 0 || texels.height <= 0) break;
            if (!drawn_frustum.visible(it.centre, it.radius)) continue;
            shadow_runs_.push_back(&it);
        }
        std::stable_sort(shadow_runs_.begin(), shadow_runs_.end(),
                         [](const Item* a, const Item* b) {
                             if (a->mesh->shape != b->mesh->shape)
                                 return a->mesh->shape < b->mesh->shape;
                             return a->mirrored < b->mirrored;
                         });
        for (std::size_t i = 0; i < shadow_runs_.size();) {
            const Item& first = *shadow_runs_[i];
            std::size_t j = i;
            instance_data_.clear();
            for (; j < shadow_runs_.size() && shadow_runs_[j]->mesh->shape == first.mesh->shape &&
                   shadow_runs_[j]->mirrored == first.mirrored;
                 ++j) {
                const Mat4 m = light_vp * shadow_runs_[j]->model;
                instance_data_.insert(instance_data_.end(), std::begin(m.m), std::end(m.m));
                instance_data_.resize(instance_data_.size() + kInstanceFloats - 16);
            }
            const bool closed = is_closed(first.mesh->shape);
            if (closed) gl.FrontFace(first.mirrored ? GL_CCW : GL_CW);
            (closed ? gl.Enable : gl.Disable)(GL_CULL_FACE);
            draw_instances(first.mesh->shape, instance_data_.data(), static_cast<int>(j - i));
            ++stats.draw_calls;
            stats.shadow_casters += static_cast<int>(j - i);
            i = j;
        }
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
        if (settings.precise_timing) {
            gl.Finish();
            stats.shadow_ms += std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - started)
                                   .count();
        }
    }
    gl.CullFace(GL_BACK);

    gl.Viewport(vp.x, vp.y, vp.width, vp.height);
    gl.Scissor(vp.x, vp.y, vp.width, vp.height);
    gl.Enable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    switch (camera.clear_flags) {
        case CameraClearFlags::Skybox:
            // The sky paints whatever the meshes leave.
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            gl.ClearColor(camera.background.r, camera.background.g, camera.background.b,
                          camera.background.a);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            gl.Clear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    SharedUniforms& u = shared_;
    u.view_proj = view_proj;
    u.light_vp = light_vp;
    // A texel and a half of the map, in metres and in map units.
    u.shadow_offset = shadows ? 1.5f * 2 * shadow_half / static_cast<float>(shadow_size_) : 0;
    u.to_sun = -sun_dir.normalized();
    u.sun_color = {sun_color.r * sun_intensity, sun_color.g * sun_intensity,
                   sun_color.b * sun_intensity};
    u.ambient = {sky.ambient.r, sky.ambient.g, sky.ambient.b};
    u.fog_color = {sky.horizon.r, sky.horizon.g, sky.horizon.b};
    u.fog_end = fog_end;
    u.fog_start = fog_start;
    u.camera = cam_pos;
    std::fill(std::begin(u.point_pos), std::end(u.point_pos), 0.0f);
    std::fill(std::begin(u.point_color), std::end(u.point_color), 0.0f);
    std::fill(std::begin(u.point_dir), std::end(u.point_dir), 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        float* p = &u.point_pos[i * 4];
        float* c = &u.point_color[i * 4];
        p[0] = points[i].p.x, p[1] = points[i].p.y, p[2] = points[i].p.z, p[3] = points[i].range;
        c[0] = points[i].c.r, c[1] = points[i].c.g, c[2] = points[i].c.b;
    }
    // The padding light: far below everything, black, with a range that cannot divide by 0.
    u.point_pos[kNoLight * 4 + 1] = -1e6f;
    u.point_pos[kNoLight * 4 + 3] = 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        float* a = &u.point_dir[i * 4];
        a[0] = points[i].axis.x, a[1] = points[i].axis.y, a[2] = points[i].axis.z;
        a[3] = points[i].cos_half;
    }
    u.point_dir[kNoLight * 4 + 3] = -2;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, shadows ? shadow_tex_ : 0);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_BLEND);
    // Near first: what they hide is rejected by the depth test before it is shaded. Open
    // meshes (planes: road markings, water, floors) come after, in the order they were
    // enabled (the order the scene builds them), so a marking lying on a surface is drawn
    // over it.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const bool a_open = !is_closed(a.mesh->shape), b_open = !is_closed(b.mesh->shape);
        if (a_open != b_open) return b_open;
        if (a_open) return a.mesh->render_serial() < b.mesh->render_serial();
        // Roughly near first: within a band of distance (half an octave) meshes of one kind
        // and shape go together, so the many small parts of a car are a few draws.
        const int band_a = distance_band(a.distance), band_b = distance_band(b.distance);
        if (band_a != band_b) return band_a < band_b;
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.mesh->shape != b.mesh->shape) return a.mesh->shape < b.mesh->shape;
        return a.distance < b.distance;
    });
    draw_items(opaque_, stats);
    if (camera.clear_flags == CameraClearFlags::Skybox) draw_sky(camera, vp, stats);
    if (!blended_.empty()) {
        std::sort(blended_.begin(), blended_.end(),
                  [](const Item& a, const Item& b) { return a.distance > b.distance; });
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        draw_items(blended_, stats);
        gl.DepthMask(GL_TRUE);
    }
    gl.Disable(GL_CULL_FACE);
    gl.FrontFace(GL_CCW);
    draw_particles(camera, view_proj, stats);
    gl.BindVertexArray(0);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_SCISSOR_TEST);
}

void SceneRenderer::draw_items(const std::vector<Item>& items, RenderStats& stats) {
    const gl::Api& gl = *gl_;
    int bound = -1;
    LitVariant* v = nullptr;
    bool offset = false;
    // Neighbours in the drawing order that share shader, shape and facing are one draw; the
    // order, and so what covers what, stays as it was.
    auto same_run = [](const Item& a, const Item& b) {
        return a.variant == b.variant && a.mesh->shape == b.mesh->shape &&
               a.two_sided == b.two_sided && a.mirrored == b.mirrored && a.coarse == b.coarse;
    };
    for (std::size_t i = 0; i < items.size();) {
        const Item& it = items[i];
        std::size_t end = i + 1;
        while (end < items.size() && same_run(items[end], it)) ++end;
        if (it.variant != bound) {
            bound = it.variant;
            v = lit_variant(it.variant);
            if (v) bind_shared(*v);
        }
        if (!v) {
            i = end;
            continue;
        }
        instance_data_.clear();
        for (std::size_t k = i; k < end; ++k) {
            const Item& one = items[k];
            const Material& mat = one.mesh->material;
            instance_data_.insert(instance_data_.end(), std::begin(one.model.m),
                                  std::end(one.model.m));
            instance_data_.insert(instance_data_.end(), std::begin(one.normal.m),
                                  std::end(one.normal.m));
            instance_data_.insert(
                instance_data_.end(),
                {mat.color.r, mat.color.g, mat.color.b, mat.color.a, mat.texture_offset.x,
                 mat.texture_offset.y, mat.texture_scale.x, mat.texture_scale.y,
                 static_cast<float>(one.lights[0]), static_cast<float>(one.lights[1]),
                 static_cast<float>(one.lights[2]), static_cast<float>(one.lights[3])});
        }
        // A plane lying on a surface is a marking: pulled towards the camera a little, it
        // wins the depth tie with the surface at any distance instead of flickering.
        const bool open = !is_closed(it.mesh->shape);
        if (open != offset) {
            offset = open;
            (open ? gl.Enable : gl.Disable)(GL_POLYGON_OFFSET_FILL);
            if (open) gl.PolygonOffset(-2, -8);
        }
        if (it.two_sided) {
            gl.Disable(GL_CULL_FACE);
        } else {
            gl.Enable(GL_CULL_FACE);
            // The view turns the engine's axes into GL's, a mirror: the outside of a mesh
            // shows its corners clockwise, unless the mesh or the picture is mirrored too.
            gl.FrontFace(it.mirrored != flip_y_ ? GL_CCW : GL_CW);
        }
        const int count = static_cast<int>(end - i);
        draw_instances(it.mesh->shape, instance_data_.data(), count, it.coarse);
        ++stats.draw_calls;
        stats.meshes += count;
        i = end;
    }
    if (offset) gl.Disable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::draw_sky(const Camera& camera, PixelRect vp, RenderStats& stats) {
    const gl::Api& gl = *gl_;
    const SkySettings& sky = camera.world().service_or_add<SkySettings>();
    const Transform& t = camera.game_object().transform();
    Color zenith = sky.use_camera_background ? camera.background : sky.zenith;
    float tan_y = std::tan(camera.field_of_view * kDeg2Rad * 0.5f);
    float aspect = vp.height > 0 ? static_cast<float>(vp.width) / vp.height : 1.0f;
    Vec3 r = t.right(), u = t.up(), f = t.forward();
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    sky_.use();
    gl.Uniform3f(sky_.uniform("u_right"), r.x, r.y, r.z);
    gl.Uniform3f(sky_.uniform("u_up"), u.x, u.y, u.z);
    gl.Uniform3f(sky_.uniform("u_forward"), f.x, f.y, f.z);
    gl.Uniform2f(sky_.uniform("u_tan"), tan_y * aspect, tan_y);
    gl.Uniform1f(sky_.uniform("u_flip_y"), flip_y_ ? -1.0f : 1.0f);
    gl.Uniform3f(sky_.uniform("u_zenith"), zenith.r, zenith.g, zenith.b);
    gl.Uniform3f(sky_.uniform("u_horizon"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    gl.Uniform3f(sky_.uniform("u_ground"), sky.ground.r, sky.ground.g, sky.ground.b);
    // A bright sun glows warm; a dim one is the night's pale moon.
    const Vec3 to_sun = shared_.to_sun;
    const float bright = std::clamp(shared_.sun_color.x, 0.0f, 1.0f);
    gl.Uniform3f(sky_.uniform("u_to_sun"), to_sun.x, to_sun.y, to_sun.z);
    gl.Uniform3f(sky_.uniform("u_sun_tint"), bright > 0.3f ? 1.0f : 0.75f, bright > 0.3f ? 0.92f : 0.78f,
                 bright > 0.3f ? 0.7f : 0.85f);
    gl.BindVertexArray(sky_vao_);
    gl.DrawElements(GL_TRIANGLES, sky_count_, GL_UNSIGNED_SHORT, nullptr);
    gl.DepthMask(GL_TRUE);
    ++stats.draw_calls;
}

void SceneRenderer::draw_particles(const Camera& camera, const Mat4& view_proj,
                                   RenderStats& stats) {
    const gl::Api& gl = *gl_;
    particle_data_.clear();
    const Transform& ct = camera.game_object().transform();
    const Vec3 right = ct.right(), up = ct.up();
    // Decals go first: they lie on the road, under any smoke drawn over them.
    for (const DecalBatch* d : *decals_) {
        if (!d->enabled() || !camera.draws_layer(d->game_object().layer())) continue;
        for (const Decal& q : d->decals()) {
            if (q.color.a <= 0) continue;
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vec3 v = q.corners[k];
                particle_data_.insert(particle_data_.end(), {v.x, v.y, v.z, q.color.r, q.color.g,
                                                             q.color.b, q.color.a, 0, 0});
            }
        }
    }
    for (ParticleEmitter* e : *emitters_) {
        if (!e->enabled() || !camera.draws_layer(e->game_object().layer())) continue;
        for (const Particle& p : e->particles()) {
            Color c = e->color_at(p);
            float h = e->size_at(p) * 0.5f;
            constexpr float kCorner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : kCorner) {
                const Vec3 v = p.position + right * (k[0] * h) + up * (k[1] * h);
                particle_data_.insert(particle_data_.end(),
                                      {v.x, v.y, v.z, c.r, c.g, c.b, c.a, k[0], k[1]});
            }
            ++stats.particles;
        }
    }
    if (particle_data_.empty()) return;
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    particle_.use();
    gl.UniformMatrix4fv(particle_.uniform("u_view_proj"), 1, GL_FALSE, view_proj.m);
    gl.BindVertexArray(particle_vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)),
                  particle_data_.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_data_.size() / 9));
    ++stats.draw_calls;
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
}

}  // namespace sr::render
