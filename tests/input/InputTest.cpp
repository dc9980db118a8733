/*
 * Drives Input through World frames and checks what its static queries report. Tests put raw
 * events in with the feed calls, advance with step() or run_for(), then read keys, touches, mouse
 * axes and pointer callbacks. Fed events wait for the next step, so a query made straight after a
 * feed still describes the old frame. The queries are static, yet they answer from the Input
 * service that the fixture adds to its World. The same fed keys also drive DrivingAxes, and the
 * same pointer drives objects through the picker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/input/PointerHandler.h"

namespace sr {
namespace {

class InputTest : public ::testing::Test {
  protected:
    // world must stay declared above input: members are built in declaration order, and the
    // reference comes from a service added to that World.
    InputTest() : input(world.add_service<Input>()) {}
    World world;
    Input& input;
};

// Follows one key through press, hold, release and idle. key_down() and key_up() hold for one
// frame each, while key() holds until the release; the repeated press must not give a second down
// edge.
TEST_F(InputTest, AKeyIsDownOnlyInTheFrameItWentDown) {
    input.feed_key(Key::K, true);
    EXPECT_FALSE(Input::key_down(Key::K)) << "fed events count from the next frame";
    world.step();
    EXPECT_TRUE(Input::key_down(Key::K));
    EXPECT_TRUE(Input::key(Key::K));
    EXPECT_TRUE(Input::any_key_down());
    input.feed_key(Key::K, true);  // the keyboard repeating
    world.step();
    EXPECT_FALSE(Input::key_down(Key::K));
    EXPECT_TRUE(Input::key(Key::K));
    input.feed_key(Key::K, false);
    world.step();
    EXPECT_TRUE(Input::key_up(Key::K));
    EXPECT_FALSE(Input::key(Key::K));
    world.step();
    EXPECT_FALSE(Input::key_up(Key::K));
    EXPECT_FALSE(Input::any_key());
}

TEST_F(InputTest, APressBetweenTwoFramesIsSeenDownThenUp) {
    input.feed_key(Key::Escape, true);
    input.feed_key(Key::Escape, false);
    input.feed_key(Key::Escape, true);
    input.feed_key(Key::Escape, false);
    // Four events need four frames, because a frame shows at most one change of a key. A tap
    // shorter than a frame would otherwise be lost. The fifth step shows that nothing is left
    // waiting.
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        world.step();
        seen.push_back(std::string(Input::key_down(kBackKey) ? "down" : "") +
                       (Input::key_up(kBackKey) ? "up" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "down", "up", ""}));
    EXPECT_EQ(kBackKey, Key::Escape);
}

// Lookup accepts "k" and "space" in lower case, takes "Back" as a second name for Escape, and
// gives nullopt for an unknown name instead of throwing.
TEST(KeyNameTest, NamesReadTheWayScriptsWriteThem) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    } cases[] = {
        {"K", Key::K},         {"k", Key::K},      {"Escape", Key::Escape},   {"Back", Key::Escape},
        {"space", Key::Space}, {"1", Key::Alpha1}, {"UpArrow", Key::UpArrow}, {"F12", Key::F12},
        {"Nope", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
    EXPECT_EQ(key_name(Key::LeftArrow), "LeftArrow");
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithDeltas) {
    input.feed_touch(7, TouchPhase::Began, {100, 100});
    world.step();
    ASSERT_EQ(Input::touch_count(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::touch(0).finger_id, 7);
    input.feed_touch(7, TouchPhase::Moved, {110, 100});
    // Both moves land in one frame and are merged: {100, 100} to {130, 95} is a delta of {30, -5}.
    // The start position stays where the finger came down.
    input.feed_touch(7, TouchPhase::Moved, {130, 95});
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touch(0).delta_position, (Vec2{30, -5}));
    EXPECT_EQ(Input::touch(0).start_position, (Vec2{100, 100}));
    // With nothing fed, the finger still counts as a touch, but its delta must not carry over from
    // the frame before.
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(0).delta_position, Vec2{});
    input.feed_touch(7, TouchPhase::Ended, {130, 95});
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for one frame and then dropped, which leaves index 0 out of
    // range.
    world.step();
    EXPECT_EQ(Input::touch_count(), 0);
    EXPECT_THROW(Input::touch(0), ContentFault);

    // Down and up between two frames: Began, then Ended.
    input.feed_touch(1, TouchPhase::Began, {5, 5});
    input.feed_touch(1, TouchPhase::Moved, {9, 5});
    input.feed_touch(1, TouchPhase::Ended, {9, 5});
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    // The end was held back a frame so that Began could be seen, and the move travels with it: 9 -
    // 5 is the delta of 4.
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touch(0).delta_position, (Vec2{4, 0}));
}

TEST_F(InputTest, MouseAxesFollowThePointerIncludingTheFirstTouch) {
    input.feed_mouse_move({100, 100});
    world.step();
    // The axes give a tenth of the pixels moved: 100 to 130 reads 3, and 100 to 80 reads -2.
    input.feed_mouse_move({130, 80});
    world.step();
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(Input::axis("Mouse Y"), -2);
    world.step();
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 0);

    input.feed_touch(0, TouchPhase::Began, {500, 500});
    world.step();
    EXPECT_TRUE(Input::mouse_button_down(0)) << "the first touch is mouse button 0";
    EXPECT_TRUE(Input::mouse_simulated());
    // Ten pixels from where the touch landed read as 1, on the same scale as a real mouse.
    input.feed_touch(0, TouchPhase::Moved, {510, 500});
    world.step();
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 1);
    EXPECT_EQ(Input::mouse_position(), (Vec2{510, 500}));
    EXPECT_THROW(Input::axis("Fire1"), ContentFault);
}

// The smoothed axis climbs by about 3 a second: 0.2 s gives 0.6, and 0.7 s would give 2.1 but
// stops at 1. axis_raw() has no ramp.
TEST_F(InputTest, ArrowsRampTheHorizontalAxisAndReversalStartsFromZero) {
    input.feed_key(Key::RightArrow, true);
    world.run_for(0.2);
    EXPECT_NEAR(Input::axis("Horizontal"), 0.6f, 0.06f);
    EXPECT_FLOAT_EQ(Input::axis_raw("Horizontal"), 1);
    world.run_for(0.5);
    EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 1);
    // The value drops from 1 to 0 and takes one ramp step the other way in the same frame: 3 / 60
    // is the expected 0.05, negative.
    input.feed_key(Key::RightArrow, false);
    input.feed_key(Key::A, true);
    world.step();
    EXPECT_NEAR(Input::axis("Horizontal"), -0.05f, 0.01f);
}

TEST_F(InputTest, TheMouseCanStandInForAFinger) {
    input.simulate_touch_with_mouse = true;
    input.feed_mouse_move({10, 10});
    input.feed_mouse_button(0, true);
    world.step();
    ASSERT_EQ(Input::touch_count(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::real_touches().empty());
    input.feed_mouse_move({40, 10});
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 3) << "the real mouse, counted once";
    input.feed_mouse_button(0, false);
    world.step();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    world.step();
    EXPECT_EQ(Input::touch_count(), 0);
}

// Records what the pointer does to its object, as the coin layout tool does.
struct Draggable : Component, PointerHandler {
    // Kept in call order, so one comparison catches missing, extra and misplaced calls.
    std::vector<std::string> heard;
    void on_mouse_down() override { heard.push_back("down"); }
    void on_mouse_drag() override { heard.push_back("drag"); }
    void on_mouse_up() override { heard.push_back("up"); }
    void on_mouse_up_as_button() override { heard.push_back("button"); }
};

TEST_F(InputTest, ThePickerDecidesWhatThePointerPressesAndDrags) {
    auto& d = world.create_object("Coin").add_component<Draggable>();
    GameObject* under = &d.game_object();
    // Points left of x = 100 hit the coin and others hit nothing. The lambda holds a local by
    // reference, so it may run only while this test body does.
    input.set_picker([&](Vec2 p) { return p.x < 100 ? under : nullptr; });
    input.feed_mouse_move({50, 50});
    input.feed_mouse_button(0, true);
    world.step();
    input.feed_mouse_move({60, 50});
    world.step();
    input.feed_mouse_button(0, false);
    // The second frame checks that nothing follows "button".
    world.step(2);
    EXPECT_EQ(d.heard, (std::vector<std::string>{"down", "drag", "up", "button"}));

    d.heard.clear();
    input.feed_mouse_button(0, true);
    world.step();
    input.feed_mouse_move({500, 50});  // dragged off the object: still its drag
    world.step();
    // Released at x = 500, where the picker finds nothing, so the coin hears "up" but not
    // "button".
    input.feed_mouse_button(0, false);
    world.step();
    EXPECT_EQ(d.heard, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_EQ(Input::pick({10, 10}), under);
}

TEST_F(InputTest, KeyboardFeedsTheDrivingAxesWithoutOverridingCode) {
    auto& axes = world.service_or_add<DrivingAxes>();
    input.feed_key(Key::W, true);
    input.feed_key(Key::LeftArrow, true);
    input.feed_key(Key::Space, true);
    input.feed_key(Key::Q, true);
    world.step();
    EXPECT_FLOAT_EQ(axes.throttle, 1);
    EXPECT_FLOAT_EQ(axes.steer, -1);
    EXPECT_TRUE(axes.handbrake);
    EXPECT_FLOAT_EQ(axes.tilt, 1);
    input.feed_key(Key::W, false);
    input.feed_key(Key::LeftArrow, false);
    input.feed_key(Key::Space, false);
    input.feed_key(Key::Q, false);
    world.step();
    EXPECT_FLOAT_EQ(axes.throttle, 0);
    EXPECT_FALSE(axes.handbrake);

    // A script's throttle stands while nobody touches a key...
    axes.throttle = 0.7f;
    world.step(5);
    EXPECT_FLOAT_EQ(axes.throttle, 0.7f);
    // ...and the keyboard takes over when a key changes, unless code drives.
    input.feed_key(Key::DownArrow, true);
    world.step();
    EXPECT_FLOAT_EQ(axes.brake, 1);
    EXPECT_FLOAT_EQ(axes.throttle, 0);
    // clear() removes the brake of 1 left by DownArrow, so the zeros below show that neither key
    // change got through.
    axes.code_driven = true;
    axes.clear();
    input.feed_key(Key::DownArrow, false);
    input.feed_key(Key::UpArrow, true);
    world.step();
    EXPECT_FLOAT_EQ(axes.throttle, 0);
    EXPECT_FLOAT_EQ(axes.brake, 0);

    // The keyboard and the screen add up.
    axes.code_driven = false;
    // UpArrow is still held from the code-driven part, so its throttle of 1 counts beside the
    // screen's steer of 1. feed() brings the axes up to date itself, without a step.
    axes.feed(DrivingFeed::Screen, DrivingInput{0, 0, 1, 0, false});
    EXPECT_FLOAT_EQ(axes.steer, 1);
    EXPECT_FLOAT_EQ(axes.throttle, 1);
}

}  // namespace
}  // namespace sr
