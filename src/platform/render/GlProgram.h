#pragma once
// A linked shader program with its uniform locations looked up by name (cached).

#include <string>
#include <unordered_map>

#include "platform/render/GlApi.h"

namespace sr::render {

class GlProgram {
  public:
    // Compiles and links; on failure returns false with the driver's log in `error`.
    bool build(const gl::Api& gl, const char* vertex_body, const char* fragment_body,
               std::string* error);
    void destroy();
    void use() const { gl_->UseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

  private:
    const gl::Api* gl_ = nullptr;
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace sr::render
