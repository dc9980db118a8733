#pragma once
// Draws a low-resolution 3D view over the whole bound framebuffer, filtered. A plain
// textured quad with no blending: Mesa's software rasteriser has a fast path for exactly
// that, several times quicker than a scaling glBlitFramebuffer. Internal to platform/render.

#include <string>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"

namespace sr::render {

class ViewScaler {
  public:
    bool init(const gl::Api& gl, std::string* error);
    void destroy();
    // Covers the `width` x `height` framebuffer with `texture`; `upside_down` for a
    // framebuffer stored top row first.
    void draw(GLuint texture, int width, int height, bool upside_down);

  private:
    const gl::Api* gl_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace sr::render
