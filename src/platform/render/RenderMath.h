#pragma once
// Column-major 4x4 matrices for the renderer. The engine is y up, z forward (left-handed);
// view matrices flip z so the GL camera looks down -z as usual.

#include <vector>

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

// The plane a x + b y + c z + d = 0; its inside is where that is >= 0.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
    float at(Vec3 p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// The corners of the convex region inside every plane (the planes of unit normals): each
// point where three of them meet that lies inside the rest, within `slack` of a plane.
// Empty when the planes enclose no volume with corners (nothing, or an unbounded region).
std::vector<Vec3> convex_corners(const std::vector<Plane>& planes, float slack = 1e-3f);

}  // namespace sr::render
