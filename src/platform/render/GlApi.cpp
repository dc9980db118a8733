/*
 * Fills the function table from the shared list, stopping at the first entry point that cannot be
 * found, and picks the GLSL header matching the context.
 */
#include "platform/render/GlApi.h"

namespace sr::gl {

bool Api::load(void* (*get)(const char*), std::string* missing) {
#define SR_GL_LOAD(type, name)                      \
    name = reinterpret_cast<type>(get("gl" #name)); \
    if (!name) {                                    \
        if (missing) *missing = "gl" #name;         \
        return false;                               \
    }
    SR_GL_FUNCTIONS(SR_GL_LOAD)
#undef SR_GL_LOAD
    return true;
}

// The text ends in a newline, so a shader body can follow directly.
const char* Api::shader_header() const {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\n";
}

}  // namespace sr::gl
