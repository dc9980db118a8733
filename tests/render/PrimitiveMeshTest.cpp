#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/PrimitiveMesh.h"

namespace sr::render {
namespace {

Vec3 pos(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
Vec3 nrm(const MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

// Back faces are culled, so a triangle turned the wrong way is a hole in the mesh seen from
// outside; every one must turn about its own normals, and (closed shapes) point away from
// the centre.
TEST(PrimitiveMeshTest, EveryTriangleTurnsTowardsItsOutwardNormal) {
    const struct {
        MeshShape shape;
        const char* name;
        Vec3 inside;  // a point strictly inside a closed shape
    } shapes[] = {{MeshShape::Box, "box", {0, 0, 0}},
                  {MeshShape::Wedge, "wedge", {0, -0.2f, 0.2f}},  // the slope runs through 0
                  {MeshShape::Cylinder, "cylinder", {0, 0, 0}},
                  {MeshShape::Sphere, "sphere", {0, 0, 0}},
                  {MeshShape::Plane, "plane", {0, 0, 0}}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        std::vector<MeshVertex> v = build_primitive(s.shape);
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        int faces = 0;
        for (std::size_t i = 0; i < v.size(); i += 3) {
            Vec3 a = pos(v[i]), b = pos(v[i + 1]), c = pos(v[i + 2]);
            Vec3 face = (b - a).cross(c - a);
            if (face.length() < 1e-6f) continue;  // the sphere's poles
            ++faces;
            Vec3 n = nrm(v[i]) + nrm(v[i + 1]) + nrm(v[i + 2]);
            EXPECT_GT(face.dot(n), 0) << "triangle " << i / 3;
            if (is_closed(s.shape)) {
                Vec3 centre = (a + b + c) * (1.0f / 3);
                EXPECT_GT(face.dot(centre - s.inside), 0)
                    << "triangle " << i / 3 << " faces inward";
            }
        }
        EXPECT_GT(faces, 0);
    }
}

}  // namespace
}  // namespace sr::render
