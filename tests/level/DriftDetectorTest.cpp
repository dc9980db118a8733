#include <gtest/gtest.h>

#include <cmath>

#include "level/DriftDetector.h"
#include "level/LevelFixture.h"

namespace sr::test {
namespace {

using DriftDetectorTest = LevelFixture;

// Drifting is sliding sideways strictly faster than 3 m/s at a speed of at least 5 m/s on the
// ground: each threshold on both sides, the car's right being world +x.
TEST_F(DriftDetectorTest, TheThresholdsOnBothSides) {
    UIController::tut = false;
    load_released();
    world.run_for(0.5);  // settled on its four wheels
    DriftDetector& drift = *car().get_component<DriftDetector>();
    ASSERT_NEAR(car().transform().right().x, 1, 1e-3f);
    struct Case {
        Vec3 velocity;
        bool drifting;
    };
    const float fwd_5 = std::sqrt(25.0f - 3.5f * 3.5f);  // with 3.5 sideways: exactly 5
    for (Case k : {Case{{3.0f, 0, 10}, false}, Case{{3.05f, 0, 10}, true},
                   Case{{3.5f, 0, fwd_5 - 0.05f}, false}, Case{{3.5f, 0, fwd_5 + 0.001f}, true}}) {
        SCOPED_TRACE(testing::Message() << k.velocity.x << ", " << k.velocity.z);
        body().set_velocity(k.velocity);
        EXPECT_EQ(drift.drifting(), k.drifting);
    }
}

}  // namespace
}  // namespace sr::test
