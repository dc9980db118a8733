// Muted input: the game sees nothing fed, the unmuted queries see it all, and a key held
// across the mute is neither lost nor pressed again.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"

namespace sr {
namespace {

TEST(MutedInputTest, TheGameSeesNothingWhileTheUnmutedQueriesSeeEverything) {
    World world;
    Input& input = world.add_service<Input>();
    DrivingAxes& axes = world.service_or_add<DrivingAxes>();
    input.set_muted(true);
    input.feed_key(Key::UpArrow, true);
    input.feed_key(Key::C, true);
    input.feed_mouse_move({100, 100});
    input.feed_mouse_button(0, true);
    world.step();
    EXPECT_FALSE(Input::key_down(Key::C));
    EXPECT_FALSE(Input::key(Key::UpArrow));
    EXPECT_FALSE(Input::any_key());
    EXPECT_FALSE(Input::mouse_button_down(0));
    EXPECT_FALSE(Input::mouse_button(0));
    EXPECT_EQ(Input::touch_count(), 0);
    EXPECT_EQ(axes.throttle, 0) << "the keyboard drives nothing";
    EXPECT_TRUE(input.unmuted_key_down(Key::C));
    EXPECT_TRUE(input.unmuted_key(Key::UpArrow));
    EXPECT_TRUE(input.unmuted_mouse_button(0));

    input.feed_mouse_move({130, 90});
    world.step();
    EXPECT_FALSE(input.unmuted_key_down(Key::C)) << "down in one frame only";
    EXPECT_TRUE(input.unmuted_key(Key::UpArrow)) << "still held through a muted frame";
    EXPECT_EQ(input.unmuted_mouse_delta(), (Vec2{30, -10}));
    EXPECT_EQ(Input::mouse_delta(), (Vec2{}));

    // Unmuted, the key held all along is held, not pressed anew.
    input.set_muted(false);
    world.step();
    EXPECT_TRUE(Input::key(Key::UpArrow));
    EXPECT_FALSE(Input::key_down(Key::UpArrow));
    EXPECT_EQ(axes.throttle, 1);
    input.feed_key(Key::UpArrow, false);
    world.step();
    EXPECT_TRUE(Input::key_up(Key::UpArrow));
}

}  // namespace
}  // namespace sr
