// Rotations read back as Euler angles: the shortcut for an unturned rotation must give the
// very bits the general formula gives (a -0 printed or compared differs from a 0).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Math.h"

namespace sr {
namespace {

std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(MathTest, AnUnturnedRotationReadsBackBitForBitAsTheGeneralFormulaGives) {
    // The formula gives (-0, 0, 0) for any finite w: asin(-0) for x, atan2(+0, +) for y and z.
    for (float w : {1.0f, -1.0f, 2.0f, 0.0f, 1e-30f, 1e30f, -1e30f,
                    std::numeric_limits<float>::denorm_min()}) {
        const Vec3 e = Quat(0, 0, 0, w).euler_angles();
        EXPECT_EQ(bits(e.x), bits(-0.0f)) << w;
        EXPECT_EQ(bits(e.y), bits(0.0f)) << w;
        EXPECT_EQ(bits(e.z), bits(0.0f)) << w;
        // x = -0 with w > 0 is unturned too but takes the general formula: the two agree.
        if (w > 0) {
            const Vec3 general = Quat(-0.0f, 0, 0, w).euler_angles();
            EXPECT_EQ(bits(e.x), bits(general.x)) << w;
            EXPECT_EQ(bits(e.y), bits(general.y)) << w;
            EXPECT_EQ(bits(e.z), bits(general.z)) << w;
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(Quat(0, 0, 0, inf).euler_angles().y)) << "no shortcut past a fault";
    EXPECT_TRUE(std::isnan(Quat(0, 0, 0, std::nanf("")).euler_angles().y));
}

TEST(MathTest, EulerAnglesUndoEuler) {
    struct Case {
        Vec3 deg;
    } cases[] = {{{0, 0, 30}}, {{10, 20, 30}}, {{350, 90.5f, 1}}, {{0, 180, 0}}, {{45, 0, 0}}};
    for (const Case& c : cases) {
        const Vec3 back = Quat::euler(c.deg).euler_angles();
        EXPECT_NEAR(back.x, c.deg.x, 1e-3f);
        EXPECT_NEAR(back.y, c.deg.y, 1e-3f);
        EXPECT_NEAR(back.z, c.deg.z, 1e-3f);
    }
}

}  // namespace
}  // namespace sr
