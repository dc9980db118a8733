/*
 * Generates unit-sized primitives centred on the origin as plain triangle lists, then optionally
 * folds repeated vertices into an indexed mesh. build_primitive picks the shape; flat faces go
 * through quad and triangle, which work out one normal per face, while the curved surfaces supply
 * a normal per vertex for smooth shading. index_vertices is a separate step that accepts any such
 * list and keeps its triangle order.
 */
#include "platform/render/PrimitiveMesh.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/core/ContentFault.h"

namespace sr::render {

namespace {

// Every primitive is convex about the origin, so a face's normal points away from it (the
// plane, through the origin, faces up).
Vec3 outward(Vec3 n, Vec3 face_centre) {
    // A face whose plane passes through the origin gives a zero here, so the centre cannot tell
    // its sides apart and the upward normal is taken. Only the normal is flipped: the corner
    // order, which decides culling, stays as the caller gave it.
    float side = n.dot(face_centre);
    if (std::fabs(side) < 1e-6f) return n.y < 0 ? -n : n;
    return side < 0 ? -n : n;
}

void vertex(std::vector<MeshVertex>& out, Vec3 p, Vec3 n, float u, float v) {
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
}

// A flat quad a, b, c, d (counter-clockwise from outside) with one normal.
void quad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uv_size = {1, 1}) {
    // The midpoint of the diagonal a to c serves as the face centre, which holds for the
    // parallelograms built here.
    Vec3 n = outward((b - a).cross(c - a).normalized(), (a + c) * 0.5f);
    vertex(out, a, n, 0, 0);
    vertex(out, b, n, uv_size.x, 0);
    vertex(out, c, n, uv_size.x, uv_size.y);
    vertex(out, a, n, 0, 0);
    vertex(out, c, n, uv_size.x, uv_size.y);
    vertex(out, d, n, 0, uv_size.y);
}

void triangle(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = outward((b - a).cross(c - a).normalized(), (a + b + c) * (1.0f / 3));
    vertex(out, a, n, 0, 0);
    vertex(out, b, n, 1, 0);
    vertex(out, c, n, 0, 1);
}

std::vector<MeshVertex> box() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    // +y, -y, +x, -x, +z, -z; each seen from outside, counter-clockwise.
    quad(v, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
    quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
    quad(v, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
    quad(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
    quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
    quad(v, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
    return v;
}

std::vector<MeshVertex> wedge() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // back wall, +z
    // This face runs through the origin, with a and c at opposite corners, so its normal relies on
    // the upward choice in outward.
    quad(v, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});    // slope
    triangle(v, {h, -h, -h}, {h, h, h}, {h, -h, h});              // +x side
    triangle(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h});           // -x side
    return v;
}

std::vector<MeshVertex> cylinder(int sides = 24) {
    std::vector<MeshVertex> v;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        Vec3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
        // The points lie at radius 0.5, so doubling them gives unit normals pointing straight out
        // from the axis.
        Vec3 n0 = p0 * 2, n1 = p1 * 2;
        float u0 = static_cast<float>(i) / sides, u1 = static_cast<float>(i + 1) / sides;
        Vec3 b0 = p0 + Vec3{0, -h, 0}, b1 = p1 + Vec3{0, -h, 0};
        Vec3 t0 = p0 + Vec3{0, h, 0}, t1 = p1 + Vec3{0, h, 0};
        vertex(v, b0, n0, u0, 0), vertex(v, t0, n0, u0, 1), vertex(v, t1, n1, u1, 1);
        vertex(v, b0, n0, u0, 0), vertex(v, t1, n1, u1, 1), vertex(v, b1, n1, u1, 0);
        // The caps repeat the rim points with vertical normals, which keeps the edge sharp. The
        // two caps run round the rim in opposite directions so that both are counter-clockwise
        // from outside.
        vertex(v, {0, h, 0}, Vec3::up(), 0.5f, 0.5f), vertex(v, t1, Vec3::up(), u1, 1),
            vertex(v, t0, Vec3::up(), u0, 1);
        vertex(v, {0, -h, 0}, Vec3::down(), 0.5f, 0.5f), vertex(v, b0, Vec3::down(), u0, 0),
            vertex(v, b1, Vec3::down(), u1, 0);
    }
    return v;
}

std::vector<MeshVertex> sphere(int rings = 12, int sectors = 24) {
    std::vector<MeshVertex> v;
    // Ring 0 is the top pole and the last ring the bottom one. The result has length 1, so it
    // serves as the normal, and half of it as the position.
    auto at = [&](int ring, int sector) {
        float th = kPi * ring / rings, ph = 2 * kPi * sector / sectors;
        return Vec3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sectors; ++j) {
            Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            float u0 = static_cast<float>(j) / sectors, u1 = static_cast<float>(j + 1) / sectors;
            float v0 = 1 - static_cast<float>(i) / rings,
                  v1 = 1 - static_cast<float>(i + 1) / rings;
            // Next to a pole two of the four corners coincide, so one of the two triangles there
            // collapses to practically no area. At the last sector u reaches 1 where the first
            // began at 0, so the vertices along that seam stay separate when indexed.
            vertex(v, a * 0.5f, a, u0, v0), vertex(v, d * 0.5f, d, u1, v0),
                vertex(v, c * 0.5f, c, u1, v1);
            vertex(v, a * 0.5f, a, u0, v0), vertex(v, c * 0.5f, c, u1, v1),
                vertex(v, b * 0.5f, b, u0, v1);
        }
    return v;
}

std::vector<MeshVertex> plane() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    quad(v, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    return v;
}

}  // namespace

std::vector<MeshVertex> build_primitive(MeshShape shape, bool coarse) {
    switch (shape) {
        case MeshShape::Box:
            return box();
        case MeshShape::Wedge:
            return wedge();
        case MeshShape::Cylinder:
            // Twelve sides instead of 24 halve the list from 288 vertices to 144. For the sphere,
            // coarse means 768 instead of 1728; flat shapes ignore the flag.
            return coarse ? cylinder(12) : cylinder();
        case MeshShape::Sphere:
            return coarse ? sphere(8, 16) : sphere();
        case MeshShape::Plane:
            return plane();
    }
    // Reached just for a value outside the enum, which is drawn as a box.
    return box();
}

// The plane is a single sheet with open edges; the other shapes enclose a volume.
bool is_closed(MeshShape shape) {
    return shape != MeshShape::Plane;
}

IndexedMesh index_vertices(const std::vector<MeshVertex>& triangles) {
    IndexedMesh out;
    // Exact bit patterns: only vertices built identically are merged.
    std::map<std::string, std::uint16_t> seen;
    out.indices.reserve(triangles.size());
    for (const MeshVertex& v : triangles) {
        // The key is the vertex's raw bytes, so 0 and -0 count as different. A box shrinks from 36
        // vertices to 24: each face shares its two diagonal corners, but faces differ in normal.
        std::string key(reinterpret_cast<const char*>(&v), sizeof v);
        auto it = seen.find(key);
        if (it == seen.end()) {
            // Tested before a new vertex is added: with 65536 stored, indices 0 to 65535 are taken
            // and the next would wrap to 0. Repeats of known vertices are still accepted at that
            // point.
            if (out.vertices.size() > 0xffff)
                throw ContentFault("a mesh has more vertices than 16-bit indices reach");
            // The index is the vertex count before the push below, which is the slot the vertex is
            // about to get.
            it =
                seen.emplace(std::move(key), static_cast<std::uint16_t>(out.vertices.size())).first;
            out.vertices.push_back(v);
        }
        out.indices.push_back(it->second);
    }
    return out;
}

}  // namespace sr::render
