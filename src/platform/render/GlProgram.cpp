/*
 * Compiles a vertex and a fragment shader, links them into a program with fixed attribute
 * locations and caches its uniform locations by name. build() must succeed before uniform() is
 * called, and it keeps a pointer to the Api for the later calls. Failures return false, with the
 * driver's log in `error` if the caller gave one.
 */
#include "platform/render/GlProgram.h"

namespace sr::render {

namespace {
GLuint compile(const gl::Api& gl, GLenum type, const char* body, std::string* error) {
    GLuint s = gl.CreateShader(type);
    // The header goes first because GLSL wants its #version ahead of other code; the null lengths
    // below mean both strings are null-terminated.
    const char* parts[2] = {gl.shader_header(), body};
    gl.ShaderSource(s, 2, parts, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error)
            *error =
                std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool GlProgram::build(const gl::Api& gl, const char* vertex_body, const char* fragment_body,
                      std::string* error) {
    gl_ = &gl;
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertex_body, error);
    if (!vs) return false;
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragment_body, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    id_ = gl.CreateProgram();
    gl.AttachShader(id_, vs);
    gl.AttachShader(id_, fs);
    // Bindings take effect at link time, so they come before LinkProgram.
    gl.BindAttribLocation(id_, 0, "a_position");
    gl.BindAttribLocation(id_, 1, "a_normal");
    gl.BindAttribLocation(id_, 2, "a_uv");
    gl.BindAttribLocation(id_, 3, "a_color");
    // Per-instance values of the meshes' shaders (a matrix takes four locations).
    gl.BindAttribLocation(id_, 4, "i_model");
    gl.BindAttribLocation(id_, 8, "i_normal");
    gl.BindAttribLocation(id_, 12, "i_color");
    gl.BindAttribLocation(id_, 13, "i_tex");
    gl.BindAttribLocation(id_, 14, "i_lights");
    gl.LinkProgram(id_);
    // The program still holds the attached shaders, so GL only marks them here and frees them
    // along with it.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(id_, sizeof log, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        destroy();
        return false;
    }
    return true;
}

void GlProgram::destroy() {
    if (gl_ && id_) gl_->DeleteProgram(id_);
    // Clearing the id makes a second destroy() harmless, and cached locations would mean nothing
    // in another program.
    id_ = 0;
    uniforms_.clear();
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = gl_->GetUniformLocation(id_, name);
    // A name the program lacks is cached too, as -1, which GL's uniform calls ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace sr::render
