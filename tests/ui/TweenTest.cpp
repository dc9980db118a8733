/*
 * Adds a tween to an object, runs the world for part of its duration and then past its end, and
 * compares the transform with the value expected at that moment. A tween starts playing when it is
 * added and lasts one second where no duration is set, so a move to 10 stands near 5 after half a
 * second. Follow-up waits such as 0.55 go slightly past the end, so arrival does not hinge on
 * frame rounding. Arrivals are counted through on_finished, which tells a finished tween from a
 * paused one.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"

namespace sr {
namespace {

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() : obj(world.create_object("strip")) {}
    float x() const { return obj.transform().local_position().x; }

    // Must stay declared before obj: members are initialised in declaration order, and obj is
    // created through this world.
    World world;
    GameObject& obj;
};

TEST_F(TweenTest, ReachesItsEndAfterItsDurationReverseReturnsAndEachArrivalFinishesOnce) {
    int finished = 0;
    auto& t = obj.add_component<TweenPosition>();
    t.to = {10, 0, 0};
    t.on_finished.add_listener([&] { ++finished; });
    world.run_for(0.5);
    EXPECT_NEAR(x(), 5, 0.2f);
    EXPECT_EQ(finished, 0);
    world.run_for(0.55);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(t.enabled()) << "a tween played once switches itself off";
    world.run_for(1);
    EXPECT_EQ(finished, 1) << "finish callbacks run once per arrival";

    // The tween has switched itself off by now, so play_reverse must also enable it. Reaching the
    // start counts as a second arrival.
    t.play_reverse();
    world.run_for(0.5);
    EXPECT_NEAR(x(), 5, 0.2f);
    world.run_for(0.55);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, DelayHoldsTheStartAndEnablingAfterAResetReplaysIt) {
    auto& t = obj.add_component<TweenPosition>();
    t.from = {1, 0, 0};
    t.to = {3, 0, 0};
    t.duration = 0.5f;
    t.delay = 0.5f;  // set after the tween was added and enabled: still honoured
    world.run_for(0.4);
    // The object still has its own position, 0, not the 1 in from: the start value is not applied
    // while the delay runs.
    EXPECT_FLOAT_EQ(x(), 0) << "nothing moves during the delay";
    world.run_for(0.4);
    // At 0.8 s the tween is 0.3 s into its 0.5 s of play; a constant rate would give 1 + 2 * 0.6 =
    // 2.2, so 1.5 leaves room for frame timing.
    EXPECT_GT(x(), 1.5f);
    world.run_for(0.5);
    EXPECT_FLOAT_EQ(x(), 3);
    ASSERT_FALSE(t.enabled());

    // The carousels' step: new ends, back to the beginning, enable.
    t.from = {0.3f, 0, 0.5f};
    t.to = {0.4f, 0, 0.5f};
    t.delay = 0;
    t.reset_to_beginning();
    EXPECT_FLOAT_EQ(x(), 0.3f) << "reset applies the start at once";
    t.set_enabled(true);
    world.run_for(1.1);
    EXPECT_FLOAT_EQ(x(), 0.4f);
}

TEST(TweenTimingTest, DelayedTweensMoveAndArriveOnceAtEveryFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        for (float delay : {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f}) {
            // A fresh world for each pair, stepping at a fixed 1 / fps, so no time or callback
            // carries over from the pair before.
            World world(WorldConfig{1 / fps});
            GameObject& obj = world.create_object("pop");
            auto& t = obj.add_component<TweenPosition>();
            t.to = {10, 0, 0};
            t.duration = 0.5f;
            t.delay = delay;
            int finished = 0;
            t.on_finished.add_listener([&] { ++finished; });
            // Half of the 0.5 s duration after the delay, so x should be near 5. If the delay were
            // counted as play time, a delay of 0.3 would give 0.55 s and the tween would already
            // have arrived. The bounds 2 and 8 allow 0.15 s either way, more than four frames at
            // 30 fps.
            world.run_for(delay + 0.25);
            float mid = obj.transform().local_position().x;
            EXPECT_TRUE(t.enabled()) << fps << " fps, delay " << delay;
            EXPECT_GT(mid, 2) << fps << " fps, delay " << delay;
            EXPECT_LT(mid, 8) << fps << " fps, delay " << delay;
            EXPECT_EQ(finished, 0) << fps << " fps, delay " << delay;
            world.run_for(0.3);
            EXPECT_FLOAT_EQ(obj.transform().local_position().x, 10) << fps << " fps";
            EXPECT_EQ(finished, 1) << fps << " fps, delay " << delay;
        }
    }
}

TEST_F(TweenTest, EnabledWhilePausedOnScaledTimeMovesAfterUnpausing) {
    world.time().time_scale = 0;
    int finished = 0;
    auto& t = obj.add_component<TweenPosition>();
    t.to = {10, 0, 0};
    t.ignore_time_scale = false;
    t.on_finished.add_listener([&] { ++finished; });
    world.run_for(0.5);
    EXPECT_TRUE(t.enabled()) << "a paused clock is no arrival";
    EXPECT_EQ(finished, 0);
    world.time().time_scale = 1;
    // The half second spent paused must not count: x is near 5 now, where a tween that had counted
    // it would be at 10.
    world.run_for(0.5);
    EXPECT_NEAR(x(), 5, 0.2f);
    world.run_for(0.55);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, EnablingPlaysForwardFromTheStartWhateverItDidBefore) {
    int finished = 0;
    auto& t = obj.add_component<TweenPosition>();
    t.to = {10, 0, 0};
    t.on_finished.add_listener([&] { ++finished; });
    world.run_for(1.1);
    ASSERT_FALSE(t.enabled());
    ASSERT_FLOAT_EQ(x(), 10);

    // A finished tween switched on again plays again from its start.
    t.set_enabled(true);
    world.run_for(0.5);
    EXPECT_NEAR(x(), 5, 0.2f);
    EXPECT_EQ(finished, 1);
    world.run_for(0.55);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_EQ(finished, 2);

    // After playing in reverse, enabling still plays forward, from the start.
    t.play_reverse();
    world.run_for(0.5);
    t.set_enabled(false);
    float stopped = x();
    ASSERT_NEAR(stopped, 5, 0.2f);
    t.set_enabled(true);
    // One step separates the possible outcomes: resuming either way would leave x near 5, while a
    // replay from the start has covered just one frame's worth of the 10 units.
    world.step();
    EXPECT_LT(x(), 1) << "from the start, not from where it stopped";
    EXPECT_TRUE(t.forward());
    world.run_for(1.1);
    EXPECT_FLOAT_EQ(x(), 10);

    // Its object becoming active again counts as enabling it.
    t.set_enabled(true);
    world.run_for(0.5);
    ASSERT_NEAR(x(), 5, 0.2f);
    // Switched off and on with no step in between, so the restart cannot depend on a frame seeing
    // the object inactive.
    obj.set_active(false);
    obj.set_active(true);
    world.step();
    EXPECT_LT(x(), 1);
}

TEST_F(TweenTest, AddedAndRemovedAtRunTimeLeavesTheObjectWhereItGot) {
    obj.transform().set_local_position({100, 0, 0});
    // begin takes the object's current position as the start, so x travels from 100 to -900 in 1.5
    // s. After 0.5 s a third of those 1000 units is done, which puts x near -233.
    TweenPosition& t = TweenPosition::begin(obj, 1.5f, {-900, 0, 0});
    EXPECT_EQ(obj.get_component<TweenPosition>(), &t);
    world.run_for(0.5);
    // t must not be used after this. The resting place is read after the following step, so any
    // movement made in that step is already included in it.
    world.destroy(t);
    world.step();
    EXPECT_EQ(obj.get_component<TweenPosition>(), nullptr);
    float where = x();
    EXPECT_NEAR(where, 100 - 1000.0f / 3, 15) << "a third of the way at a constant rate";
    world.run_for(1.5);
    EXPECT_FLOAT_EQ(x(), where);
}

TEST_F(TweenTest, RunsOnRealTimeUnlessToldOtherwise) {
    world.time().time_scale = 0;
    auto& real = obj.add_component<TweenPosition>();
    real.to = {1, 0, 0};
    auto& other = world.create_object("scaled");
    auto& scaled = other.add_component<TweenPosition>();
    scaled.to = {1, 0, 0};
    scaled.ignore_time_scale = false;
    world.run_for(1.1);
    EXPECT_FLOAT_EQ(x(), 1);
    EXPECT_FLOAT_EQ(other.transform().local_position().x, 0);
}

TEST_F(TweenTest, RotationAndScaleTweensAndTheGateOpeningAndClosing) {
    auto& gate = obj.add_component<TweenRotation>();
    gate.to = {0, 90, 0};
    gate.duration = 0.5f;
    // Switched off first to show that play_forward enables the tween by itself.
    gate.set_enabled(false);
    gate.play_forward();
    world.run_for(0.6);
    EXPECT_NEAR(obj.transform().local_euler_angles().y, 90, 0.01f);
    gate.play_reverse();
    world.run_for(0.6);
    // Measured as the angle between two rotations, because an Euler angle close to zero may also
    // read as nearly 360.
    EXPECT_NEAR(angle_between(obj.transform().local_rotation(), Quat::identity()), 0, 0.05f);
    gate.play_forward();  // driving in again opens it again
    world.run_for(0.6);
    EXPECT_NEAR(obj.transform().local_euler_angles().y, 90, 0.01f);

    auto& grow = world.create_object("pop").add_component<TweenScale>();
    grow.from = {0, 0, 0};
    grow.to = {2, 2, 2};
    world.run_for(1.1);
    EXPECT_EQ(grow.transform().local_scale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, MethodShapesTheFactorAndSteeperCurvesSteepenIt) {
    auto& t = obj.add_component<TweenPosition>();
    // Expected values for a factor of 0.25: EaseIn squares it to 0.0625, and steeper squares that
    // again to 0.00390625. EaseOut gives 1 - 0.75 * 0.75 = 0.4375 and EaseInOut 2 * 0.0625 =
    // 0.125. Linear is the same with or without steeper.
    struct Case {
        Tween::Method method;
        bool steeper;
        float expected;
    } cases[] = {
        {Tween::Method::Linear, false, 0.25f},    {Tween::Method::Linear, true, 0.25f},
        {Tween::Method::EaseIn, false, 0.0625f},  {Tween::Method::EaseIn, true, 0.00390625f},
        {Tween::Method::EaseOut, false, 0.4375f}, {Tween::Method::EaseInOut, false, 0.125f},
    };
    for (const Case& c : cases) {
        t.method = c.method;
        t.steeper_curves = c.steeper;
        EXPECT_NEAR(t.shaped(0.25f), c.expected, 1e-5f)
            << static_cast<int>(c.method) << " " << c.steeper;
    }
    // The curve shapes last and may overshoot.
    t.method = Tween::Method::Linear;
    t.curve = AnimationCurve{{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}};
    t.to = {10, 0, 0};
    // Applies the value at once, with no step: the linear factor 0.5 becomes 1.2 on the curve, and
    // 1.2 * 10 gives 12, beyond the tween's end.
    t.sample(0.5f);
    EXPECT_FLOAT_EQ(x(), 12);
}

TEST_F(TweenTest, ACloneCopiesTheSettingsNotWherePlayHadGot) {
    auto& t = obj.add_component<TweenPosition>();
    t.to = {10, 0, 0};
    t.duration = 2;
    world.run_for(1);
    ASSERT_GT(t.factor(), 0.4f);
    GameObject& copy = world.instantiate(obj);
    auto* c = copy.get_component<TweenPosition>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->to, t.to);
    EXPECT_FLOAT_EQ(c->duration, 2);
    // Read before the world runs again, so any progress found here could only have been copied
    // from the original, which is about halfway.
    EXPECT_FLOAT_EQ(c->factor(), 0);
}

}  // namespace
}  // namespace sr
