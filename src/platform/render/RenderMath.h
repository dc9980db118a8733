#pragma once
// Column-major 4x4 matrices for the renderer. The engine is y up, z forward (left-handed);
// view matrices flip z so the GL camera looks down -z as usual.

#include "platform/core/Math.h"

namespace sr::render {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Translation * rotation * scale.
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fov_y_deg, float aspect, float near_clip, float far_clip);
    static Mat4 ortho(float left, float right, float bottom, float top, float near_clip,
                      float far_clip);
    // The view of a camera at `position` turned by `rotation` (engine axes).
    static Mat4 view(Vec3 position, Quat rotation);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transform_point(Vec3 p) const;
    // x, y, z, w of the product with (p, 1).
    void transform4(Vec3 p, float out[4]) const;
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace sr::render
