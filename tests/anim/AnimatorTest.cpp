/*
 * Exercises the animator's layers, fades, parameters, transitions, events and restart rules on one
 * object with one child. The fixture gives its states constant curves with different values, so a
 * position or scale read from a transform tells which state, or what mix of two, is being applied.
 * Calls such as play and cross_fade change the state, and stepping the world advances time and
 * writes the pose.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// An animator with a base layer that moves its object and a highlight layer that scales a
// child, the way a menu item's highlight is set up.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        World::BuildScope scope(world);
        obj = &world.create_object("item");
        child = &world.create_object("Glow", &obj->transform());
        anim = &obj->add_component<Animator>();
        anim->add_parameter("depth");
        AnimatorState& idle = anim->add_state("Idle", 1);
        // An empty path targets the animator's own object, while "Glow" below names the child.
        idle.tracks.push_back({"", AnimatedProperty::PositionX, AnimationCurve::constant(0, 1, 0)});
        AnimatorState& open = anim->add_state("Open", 0.5f);
        open.tracks.push_back(
            {"", AnimatedProperty::PositionX, AnimationCurve::constant(0, 1, 10)});
        anim->add_layer("Highlight");
        // The last argument is the layer. The first state added to a layer is its default, so
        // "Null" here and "Idle" on the base layer are where the animator starts.
        AnimatorState& null = anim->add_state("Null", 2, 1);
        null.tracks.push_back(
            {"Glow", AnimatedProperty::ScaleX, AnimationCurve::constant(0, 1, 1)});
        AnimatorState& glow = anim->add_state("Glow", 1, 1);
        glow.tracks.push_back(
            {"Glow", AnimatedProperty::ScaleX, AnimationCurve::constant(0, 1, 3)});
    }
    float x() const { return obj->transform().local_position().x; }
    float glow_scale() const { return child->transform().local_scale().x; }

    World world;
    GameObject* obj = nullptr;
    GameObject* child = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, CrossFadeBlendsOnlyItsLayerOverTheLengthOfTheStateLeft) {
    world.step();
    EXPECT_EQ(anim->current_state(0), "Idle");
    EXPECT_EQ(anim->current_state(1), "Null");

    // 0.5 of "Null" (2 s long) is a one-second fade.
    anim->cross_fade("Glow", 0.5f, 1);
    world.run_for(0.5);
    EXPECT_TRUE(anim->is_in_transition(1));
    EXPECT_EQ(anim->next_state(1), "Glow");
    // Half of the one-second fade has passed, so the scale is 1 + 0.5 * (3 - 1) = 2. The tolerance
    // leaves room for where the frame steps fall.
    EXPECT_NEAR(glow_scale(), 2.0f, 0.1f) << "halfway between 1 and 3";
    EXPECT_FALSE(anim->is_in_transition(0));
    EXPECT_FLOAT_EQ(x(), 0) << "the base layer is not touched";

    // This brings the total to 1.1 s, just past the end of the fade.
    world.run_for(0.6);
    EXPECT_FALSE(anim->is_in_transition(1));
    EXPECT_EQ(anim->current_state(1), "Glow");
    EXPECT_FLOAT_EQ(glow_scale(), 3);
    EXPECT_EQ(anim->current_state(0), "Idle");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndZeroFadeIsAPlay) {
    anim->play("Open");
    world.step();
    EXPECT_EQ(anim->current_state(), "Open");
    EXPECT_FLOAT_EQ(x(), 10);
    anim->cross_fade("Idle", 0);
    // No step lies between the call and this check, so a zero-length fade must finish inside the
    // call.
    EXPECT_FALSE(anim->is_in_transition());
    EXPECT_EQ(anim->current_state(), "Idle");
}

TEST_F(AnimatorTest, MissingStateLayerOrParameterIsAContentFault) {
    EXPECT_THROW(anim->play("Nope"), ContentFault);
    EXPECT_THROW(anim->cross_fade("Glow", 0.1f, 0), ContentFault) << "Glow is on layer 1 only";
    EXPECT_THROW(anim->cross_fade("Glow", 0.1f, 7), ContentFault);
    // Only "depth" was declared. A misspelt parameter has to fail instead of being created
    // silently.
    EXPECT_THROW(anim->set_bool("speed", true), ContentFault);
    EXPECT_EQ(anim->current_state(0), "Idle") << "a refused call changes nothing";

    // Bound in a scene event, the fault is logged with the object's name and the next
    // binding still runs.
    test::LogCapture log;
    Event e;
    // The binding names its method and argument as data, so a bad state name shows up only when
    // the event is invoked.
    e.add(Ref<Object>(anim), "Play", std::string("Nope"));
    e.add(Ref<Object>(anim), "Play", std::string("Open"));
    e.invoke();
    EXPECT_TRUE(log.contains(LogLevel::Error, "item"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Nope"));
    EXPECT_EQ(anim->current_state(), "Open");
}

TEST_F(AnimatorTest, BoolParametersDriveTheSceneTransitions) {
    AnimatorState& far = anim->add_state("Far", 1);
    far.camera = "cameradepth";
    // The empty source state means this transition can start from any state. The last value is the
    // fade, which takes 0.1 s because the states involved are 1 s long.
    anim->add_transition({"", "Far", {{"depth", true}}, 0.1f});
    anim->add_transition({"Far", "Idle", {{"depth", false}}, 0.1f});
    world.step(3);
    EXPECT_EQ(anim->current_state(), "Idle") << "no transition while the condition fails";
    EXPECT_EQ(anim->live_camera(), "");

    anim->set_bool("depth", true);
    EXPECT_TRUE(anim->get_bool("depth"));
    world.step();
    EXPECT_EQ(anim->next_state(), "Far");
    EXPECT_EQ(anim->live_camera(), "cameradepth") << "the state being faded to names the camera";
    // Long enough to finish the fade and then spend many frames in "Far" with the condition still
    // true, which is when a restart would show.
    world.run_for(0.5);
    EXPECT_EQ(anim->current_state(), "Far");
    EXPECT_FALSE(anim->is_in_transition())
        << "an any-state transition does not restart its own state";

    anim->set_bool("depth", false);
    world.run_for(0.5);
    EXPECT_EQ(anim->current_state(), "Idle");
    // "Idle" names no camera, so the live camera goes back to the empty string.
    EXPECT_EQ(anim->live_camera(), "");
}

TEST_F(AnimatorTest, ExitTimeChainsStatesAndEventsFireOncePerPass) {
    int fired = 0;
    AnimatorState& intro = anim->add_state("Intro", 1);
    // The event sits at the middle of a one-second state: silent at 0.4 s, fired once by 0.6 s.
    intro.events.push_back({0.5f, {}});
    intro.events.back().event.add_listener([&] { ++fired; });
    // With no conditions and a zero fade, the switch comes when "Intro" ends at 1 s, with no
    // blend. The run reaches 1.1 s before checking for it.
    anim->add_transition({"Intro", "Open", {}, 0});
    anim->play("Intro");
    world.run_for(0.4);
    EXPECT_EQ(fired, 0);
    world.run_for(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(anim->current_state(), "Intro");
    world.run_for(0.5);
    EXPECT_EQ(anim->current_state(), "Open")
        << "a transition without conditions waits for its exit time";
    // "Open" is playing by now, so the event left behind in "Intro" must not fire again.
    world.run_for(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPlaceAndScaledTimeStopsAtTimeScaleZero) {
    world.step();
    anim->cross_fade("Glow", 0.5f, 1);
    world.run_for(0.5);
    anim->set_enabled(false);
    // Taken mid-fade, when the scale is changing, so any progress while disabled would alter it.
    float held = glow_scale();
    world.run_for(2);
    EXPECT_FLOAT_EQ(glow_scale(), held) << "nothing moves while it is off";
    anim->set_enabled(true);
    // Enabling puts the layer back to its default state, so the fade has to be requested again.
    anim->cross_fade("Glow", 0.5f, 1);
    world.time().time_scale = 0;
    // Two seconds of frames would complete a one-second fade if it followed anything but scaled
    // time.
    world.run_for(2);
    EXPECT_TRUE(anim->is_in_transition(1));
    // Switching the clock mid-fade lets the same fade go on and end within 1.1 s, although the
    // time scale is still 0.
    anim->unscaled_time = true;
    world.run_for(1.1);
    EXPECT_EQ(anim->current_state(1), "Glow");
}

TEST_F(AnimatorTest, EnabledAgainItRestartsFromItsDefaultStates) {
    anim->set_bool("depth", true);
    anim->play("Open");
    anim->cross_fade("Glow", 0.5f, 1);
    world.run_for(0.3);
    ASSERT_EQ(anim->current_state(0), "Open");
    ASSERT_TRUE(anim->is_in_transition(1));

    // Turning off the component and deactivating its object are separate routes that must end in
    // the same reset.
    struct Case {
        const char* what;
        std::function<void(bool)> switch_on;
    } cases[] = {
        {"the component", [&](bool on) { anim->set_enabled(on); }},
        {"its object", [&](bool on) { obj->set_active(on); }},
    };
    for (const Case& c : cases) {
        // State and parameter are set anew for each case, because the previous case's restart
        // cleared them.
        anim->play("Open");
        anim->set_bool("depth", true);
        world.step();
        c.switch_on(false);
        world.step();
        c.switch_on(true);
        // These checks come before any step: the reset must be complete as soon as the animator is
        // on again. The pose follows with the next step.
        EXPECT_EQ(anim->current_state(0), "Idle") << c.what;
        EXPECT_EQ(anim->current_state(1), "Null") << c.what;
        EXPECT_FALSE(anim->is_in_transition(1)) << c.what;
        EXPECT_FLOAT_EQ(anim->normalized_time(0), 0) << c.what;
        EXPECT_FALSE(anim->get_bool("depth")) << c.what << ": parameters back to their defaults";
        world.step();
        EXPECT_FLOAT_EQ(x(), 0) << c.what << ": the default state's pose is applied";
    }

    // What is set while it is off is what it starts with.
    anim->set_enabled(false);
    anim->play("Open");
    anim->set_enabled(true);
    EXPECT_EQ(anim->current_state(0), "Open");
}

}  // namespace
}  // namespace sr
