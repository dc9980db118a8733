/*
 * Builds the renderer's column-major matrices for column vectors, so in a * b the right one acts
 * first, and finds the corners of a region bounded by planes. view() turns world space into a
 * camera space looking down -z, which perspective() and ortho() expect; they map the near distance
 * to -1 and the far one to 1.
 */
#include "platform/render/RenderMath.h"

#include <cmath>

namespace sr::render {

// The first three columns are the scaled axes after rotation, the fourth the translation, which
// saves two matrix products.
Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Vec3 x = r * Vec3{s.x, 0, 0};
    Vec3 y = r * Vec3{0, s.y, 0};
    Vec3 z = r * Vec3{0, 0, s.z};
    Mat4 out;
    out.m[0] = x.x, out.m[1] = x.y, out.m[2] = x.z, out.m[3] = 0;
    out.m[4] = y.x, out.m[5] = y.y, out.m[6] = y.z, out.m[7] = 0;
    out.m[8] = z.x, out.m[9] = z.y, out.m[10] = z.z, out.m[11] = 0;
    out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z, out.m[15] = 1;
    return out;
}

Mat4 Mat4::perspective(float fov_y_deg, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fov_y_deg * kDeg2Rad * 0.5f);
    Mat4 out;
    // The default identity would leave a 1 at (3, 3); w must be -z alone for the perspective
    // divide.
    for (float& v : out.m) v = 0;
    out.at(0, 0) = t / aspect;
    out.at(1, 1) = t;
    // With n = 1 and f = 3 the row holds -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 /
    // 3 = 1.
    out.at(2, 2) = (f + n) / (n - f);
    out.at(2, 3) = 2 * f * n / (n - f);
    out.at(3, 2) = -1;
    return out;
}

Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 out;
    out.at(0, 0) = 2 / (r - l);
    out.at(1, 1) = 2 / (t - b);
    out.at(2, 2) = -2 / (f - n);
    out.at(0, 3) = -(r + l) / (r - l);
    out.at(1, 3) = -(t + b) / (t - b);
    out.at(2, 3) = -(f + n) / (f - n);
    return out;
}

Mat4 Mat4::view(Vec3 p, Quat r) {
    Quat inv = r.inverse();
    Vec3 x = inv * Vec3::right();
    Vec3 y = inv * Vec3::up();
    Vec3 z = inv * Vec3::forward();
    // The camera's own position must land on the origin, so the translation is -p turned by the
    // inverse rotation.
    Vec3 t = inv * (-p);
    // The inverse rotation, with its z output negated (forward becomes -z).
    Mat4 out;
    out.m[0] = x.x, out.m[1] = x.y, out.m[2] = -x.z;
    out.m[4] = y.x, out.m[5] = y.y, out.m[6] = -y.z;
    out.m[8] = z.x, out.m[9] = z.y, out.m[10] = -z.z;
    out.m[12] = t.x, out.m[13] = t.y, out.m[14] = -t.z;
    out.m[3] = out.m[7] = out.m[11] = 0;
    out.m[15] = 1;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(r, k) * o.at(k, c);
            out.at(r, c) = s;
        }
    return out;
}

void Mat4::transform4(Vec3 p, float out[4]) const {
    for (int r = 0; r < 4; ++r)
        out[r] = at(r, 0) * p.x + at(r, 1) * p.y + at(r, 2) * p.z + at(r, 3);
}

Vec3 Mat4::transform_point(Vec3 p) const {
    float v[4];
    transform4(p, v);
    // w is dropped without a divide, so this suits affine matrices, not perspective ones.
    return {v[0], v[1], v[2]};
}

std::vector<Vec3> convex_corners(const std::vector<Plane>& planes, float slack) {
    // In doubles: a corner dropped for rounding would shrink the region.
    struct D {
        double a, b, c, d;
        double at(double x, double y, double z) const { return a * x + b * y + c * z + d; }
    };
    std::vector<D> pl;
    pl.reserve(planes.size());
    for (const Plane& p : planes) pl.push_back({p.a, p.b, p.c, p.d});
    std::vector<Vec3> out;
    const std::size_t n = pl.size();
    // Each triple is tried once. A box's six planes give 20 triples; 12 hold a parallel pair,
    // leaving 8 corners. A point where more than three planes meet may be pushed several times.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const D &p = pl[i], &q = pl[j], &r = pl[k];
                // Cramer's rule on the three planes; parallel ones meet nowhere.
                const double qr[3] = {q.b * r.c - q.c * r.b, q.c * r.a - q.a * r.c,
                                      q.a * r.b - q.b * r.a};
                const double rp[3] = {r.b * p.c - r.c * p.b, r.c * p.a - r.a * p.c,
                                      r.a * p.b - r.b * p.a};
                const double pq[3] = {p.b * q.c - p.c * q.b, p.c * q.a - p.a * q.c,
                                      p.a * q.b - p.b * q.a};
                const double det = p.a * qr[0] + p.b * qr[1] + p.c * qr[2];
                if (std::fabs(det) < 1e-9) continue;
                double x[3];
                for (int e = 0; e < 3; ++e) x[e] = -(qr[e] * p.d + rp[e] * q.d + pq[e] * r.d) / det;
                bool inside = true;
                // The three planes that made the point are skipped, as it lies on them but for
                // rounding.
                for (std::size_t m = 0; m < n && inside; ++m)
                    if (m != i && m != j && m != k && pl[m].at(x[0], x[1], x[2]) < -slack)
                        inside = false;
                if (inside)
                    out.push_back({static_cast<float>(x[0]), static_cast<float>(x[1]),
                                   static_cast<float>(x[2])});
            }
    return out;
}

}  // namespace sr::render
