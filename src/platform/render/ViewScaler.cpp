/*
 * Draws one texture over the whole framebuffer with two triangles that fill clip space. init
 * builds the program and the vertex buffer, and has to succeed before draw, which sets the GL
 * state it depends on at each call.
 */
#include "platform/render/ViewScaler.h"

namespace sr::render {

namespace {

// The texture coordinate comes from the unflipped corner: (-1, -1) gives (0, 0) either way, but
// with u_flip_y at -1 that corner lands at (-1, 1), so the picture turns over.
const char* kVertex = R"(
in vec3 a_position;
uniform float u_flip_y;
out vec2 v_uv;
void main() {
    v_uv = a_position.xy * 0.5 + 0.5;
    gl_Position = vec4(a_position.x, a_position.y * u_flip_y, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_view;
out vec4 frag;
void main() { frag = texture(u_view, v_uv); }
)";

}  // namespace

bool ViewScaler::init(const gl::Api& gl, std::string* error) {
    gl_ = &gl;
    if (!program_.build(gl, kVertex, kFragment, error)) return false;
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    gl.GenVertexArrays(1, &vao_);
    gl.BindVertexArray(vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    // The stride of 12 bytes is three floats, one xyz corner.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.BindVertexArray(0);
    return true;
}

void ViewScaler::destroy() {
    // Makes a call before init, or a second call, do nothing.
    if (!gl_) return;
    gl_->DeleteBuffers(1, &vbo_);
    gl_->DeleteVertexArrays(1, &vao_);
    vao_ = vbo_ = 0;
    program_.destroy();
    gl_ = nullptr;
}

void ViewScaler::draw(GLuint texture, int width, int height, bool upside_down) {
    const gl::Api& gl = *gl_;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    // A flip reverses the triangles' winding, so culling could drop them.
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    program_.use();
    gl.Uniform1f(program_.uniform("u_flip_y"), upside_down ? -1.0f : 1.0f);
    gl.Uniform1i(program_.uniform("u_view"), 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.BindVertexArray(vao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 6);
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
}

}  // namespace sr::render
