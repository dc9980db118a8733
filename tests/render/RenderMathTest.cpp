#include "platform/render/RenderMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr::render {
namespace {

// The six planes of the cube from -1 to 1 on every axis.
std::vector<Plane> cube() {
    return {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
}

bool has_corner(const std::vector<Vec3>& corners, Vec3 want) {
    return std::any_of(corners.begin(), corners.end(), [&](Vec3 c) {
        return std::fabs(c.x - want.x) < 1e-4f && std::fabs(c.y - want.y) < 1e-4f &&
               std::fabs(c.z - want.z) < 1e-4f;
    });
}

TEST(RenderMathTest, TheCornersOfACubeAreItsEightVertices) {
    const std::vector<Vec3> corners = convex_corners(cube());
    ASSERT_EQ(corners.size(), 8u);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) EXPECT_TRUE(has_corner(corners, {x, y, z}));
}

TEST(RenderMathTest, APlaneCuttingTheCubeReplacesTheCornersBeyondIt) {
    // x <= 0.5: the four corners at x = 1 give way to four at x = 0.5.
    std::vector<Plane> planes = cube();
    planes.push_back({-1, 0, 0, 0.5f});
    const std::vector<Vec3> corners = convex_corners(planes);
    EXPECT_EQ(corners.size(), 8u);
    for (Vec3 c : corners) EXPECT_LE(c.x, 0.5f + 1e-4f);
    EXPECT_TRUE(has_corner(corners, {0.5f, 1, -1}));
    EXPECT_TRUE(has_corner(corners, {-1, -1, -1}));
    EXPECT_FALSE(has_corner(corners, {1, 1, 1}));
}

TEST(RenderMathTest, PlanesEnclosingNothingHaveNoCorners) {
    std::vector<Plane> planes = cube();
    planes.push_back({1, 0, 0, -2});  // x >= 2, outside the cube
    EXPECT_TRUE(convex_corners(planes).empty());
}

// The region far from the origin, where float products of the plane terms lose the corner.
TEST(RenderMathTest, CornersFarFromTheOriginAreFoundExactly) {
    const float far = 3000;
    std::vector<Plane> planes = {{1, 0, 0, -far + 1},
                                 {-1, 0, 0, far + 1},
                                 {0, 1, 0, 1},
                                 {0, -1, 0, 1},
                                 {0.6f, 0, 0.8f, -0.6f * far + 1},
                                 {0, 0, -1, 1}};
    const std::vector<Vec3> corners = convex_corners(planes);
    EXPECT_FALSE(corners.empty());
    for (Vec3 c : corners) {
        EXPECT_NEAR(c.x, far, 1.01f);
        for (const Plane& p : planes) EXPECT_GE(p.at(c), -0.01f);
    }
}

}  // namespace
}  // namespace sr::render
