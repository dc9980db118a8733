#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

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
    for (bool coarse : {false, true})
        for (const auto& s : shapes) {
            SCOPED_TRACE(std::string(s.name) + (coarse ? " coarse" : ""));
            std::vector<MeshVertex> v = build_primitive(s.shape, coarse);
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

// Low quality draws round shapes with fewer triangles; they must still fill the same unit
// box (culling and shadows go by it), and the other shapes stay as they are.
TEST(PrimitiveMeshTest, CoarseRoundShapesHaveFewerTrianglesAndTheSameBounds) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder,
                            MeshShape::Sphere, MeshShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const std::vector<MeshVertex> fine = build_primitive(shape);
        const std::vector<MeshVertex> coarse = build_primitive(shape, true);
        const bool round = shape == MeshShape::Sphere || shape == MeshShape::Cylinder;
        if (!round) {
            ASSERT_EQ(coarse.size(), fine.size());
            EXPECT_EQ(std::memcmp(coarse.data(), fine.data(), fine.size() * sizeof(MeshVertex)), 0);
            continue;
        }
        EXPECT_LE(coarse.size() * 2, fine.size());
        Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (const MeshVertex& v : coarse) {
            const Vec3 p = pos(v);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        for (float e : {lo.x, lo.y, lo.z}) EXPECT_NEAR(e, -0.5f, 1e-5f);
        for (float e : {hi.x, hi.y, hi.z}) EXPECT_NEAR(e, 0.5f, 1e-5f);
    }
}

// The indexed mesh must draw exactly the triangles it came from, in order, with each distinct
// vertex stored once.
TEST(PrimitiveMeshTest, IndexingKeepsEveryTriangleAndStoresSharedCornersOnce) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder,
                            MeshShape::Sphere, MeshShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const std::vector<MeshVertex> list = build_primitive(shape);
        const IndexedMesh mesh = index_vertices(list);
        ASSERT_EQ(mesh.indices.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            ASSERT_LT(mesh.indices[i], mesh.vertices.size());
            EXPECT_EQ(std::memcmp(&mesh.vertices[mesh.indices[i]], &list[i], sizeof(MeshVertex)), 0)
                << "corner " << i;
        }
        for (std::size_t a = 0; a < mesh.vertices.size(); ++a)
            for (std::size_t b = a + 1; b < mesh.vertices.size(); ++b)
                ASSERT_NE(std::memcmp(&mesh.vertices[a], &mesh.vertices[b], sizeof(MeshVertex)), 0)
                    << "vertices " << a << " and " << b << " are the same";
    }
    // The round shapes share most corners between neighbouring triangles.
    EXPECT_LT(index_vertices(build_primitive(MeshShape::Sphere)).vertices.size() * 4,
              build_primitive(MeshShape::Sphere).size());
    EXPECT_LT(index_vertices(build_primitive(MeshShape::Cylinder)).vertices.size() * 2,
              build_primitive(MeshShape::Cylinder).size());
}

}  // namespace
}  // namespace sr::render
