/*
 * Checks curve evaluation against values worked out by hand, then key insertion and its effect on
 * evaluation. Keys are written as time, value, in tangent and out tangent, and a segment is a
 * cubic Hermite blend of its two end keys. Outside the keys the nearest end value holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/AnimationCurve.h"

namespace sr {
namespace {

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurveTest, EvaluatesKeysSegmentsAndHoldsOutside) {
    const float inf = std::numeric_limits<float>::infinity();
    // A key leaving at slope 2 into a flat key: h10 * 2 + h01 at s = 0.5.
    AnimationCurve tangents{{0, 0, 0, 2}, {1, 1, 0, 0}};
    // The segments differ in length, so time must be scaled per segment: time 2 is halfway from 1
    // to 3, giving (10 + 4) / 2 = 7.
    AnimationCurve three{{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 4, 0, 0}};
    // With flat tangents the blend is 3s² - 2s³, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625. An
    // infinite tangent holds the left value right up to the next key.
    CurveCase cases[] = {
        {"at the first key", three, 0, 0},
        {"at a middle key", three, 1, 10},
        {"at the last key", three, 3, 4},
        {"flat tangents halfway", AnimationCurve::ease_in_out(0, 0, 1, 1), 0.5f, 0.5f},
        {"flat tangents a quarter in", AnimationCurve::ease_in_out(0, 0, 1, 1), 0.25f, 0.15625f},
        {"second segment halfway", three, 2, 7},
        {"linear helper", AnimationCurve::linear(0, 2, 4, 10), 1, 4},
        {"out tangent bends the segment", tangents, 0.5f, 0.75f},
        {"before the first key", three, -5, 0},
        {"after the last key", three, 100, 4},
        {"after the last key of a rising line", AnimationCurve::linear(0, 0, 1, 1), 1.5f, 1},
        {"stepped by an infinite tangent", AnimationCurve{{0, 1, 0, inf}, {1, 5, 0, 0}}, 0.9f, 1},
        {"a single key everywhere", AnimationCurve{{2, 7, 0, 0}}, -1, 7},
        {"no keys", AnimationCurve{}, 0.5f, 0},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.time), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, KeysAddedOutOfOrderAreSortedAndNanHoldsTheStart) {
    AnimationCurve c;
    // The return value is the index the key lands on after sorting, so time 1 goes between 0 and 2
    // at index 1.
    EXPECT_EQ(c.add_key(2, 20), 0);
    EXPECT_EQ(c.add_key(0, 0), 0);
    EXPECT_EQ(c.add_key(1, 10), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c.keys()[2].time, 2);
    EXPECT_FLOAT_EQ(c.evaluate(1), 10);
    EXPECT_FLOAT_EQ(c.evaluate(std::nanf("")), 0);
}

}  // namespace
}  // namespace sr
