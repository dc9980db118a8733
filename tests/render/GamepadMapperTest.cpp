/*
 * Feeds raw axis and button events to a GamepadMapper and checks the two ways they come out.
 * Sticks, triggers, the d-pad's left and the X button are polled through driving(), which merges
 * the connected pads into one DrivingInput. Menu buttons instead become key presses on the world's
 * Input, and those show up only once the world steps.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/GamepadMapper.h"

namespace sr {
namespace {

TEST(GamepadMapperTest, SticksIgnoreTheDeadZoneAndStillReachFullTravel) {
    GamepadMapper pads;
    pads.dead_zone = 0.15f;
    struct Case {
        float raw, steer;
    };
    // Travel past the dead zone is rescaled to start from 0, so there is no jump at its edge:
    // 0.575 gives (0.575 - 0.15) / (1 - 0.15) = 0.5, and 1 still gives 1.
    for (Case c : {Case{0.0f, 0.0f}, Case{0.15f, 0.0f}, Case{-0.15f, 0.0f}, Case{0.575f, 0.5f},
                   Case{-0.575f, -0.5f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
        pads.axis(0, GamepadAxis::LeftX, c.raw);
        EXPECT_NEAR(pads.driving().steer, c.steer, 1e-5f) << c.raw;
    }
    pads.axis(0, GamepadAxis::LeftX, 0.16f);
    EXPECT_GT(pads.driving().steer, 0.0f) << "just past the dead zone";
}

// SDL's stick Y is negative pushed forward; the tilt axis is +1 nose down, as Q is.
TEST(GamepadMapperTest, TheStickForwardTiltsTheNoseDown) {
    GamepadMapper pads;
    pads.axis(0, GamepadAxis::LeftY, -1.0f);
    EXPECT_FLOAT_EQ(pads.driving().tilt, 1.0f) << "forward: nose down";
    pads.axis(0, GamepadAxis::LeftY, 1.0f);
    EXPECT_FLOAT_EQ(pads.driving().tilt, -1.0f) << "back: nose up";
}

TEST(GamepadMapperTest, PadsCombineAndTheDpadSteersToo) {
    World world;
    Input& input = world.service_or_add<Input>();
    GamepadMapper pads;
    // No call announces a pad: its first event is enough to register its id.
    pads.axis(1, GamepadAxis::TriggerRight, 0.4f);
    pads.axis(2, GamepadAxis::TriggerRight, 0.9f);
    pads.axis(2, GamepadAxis::TriggerLeft, 0.3f);
    pads.button(1, GamepadButton::DpadLeft, true, input);
    pads.button(2, GamepadButton::X, true, input);
    DrivingInput d = pads.driving();
    EXPECT_FLOAT_EQ(d.throttle, 0.9f) << "the harder trigger";
    EXPECT_FLOAT_EQ(d.brake, 0.3f);
    EXPECT_FLOAT_EQ(d.steer, -1.0f);
    EXPECT_TRUE(d.handbrake);
    // Pad 2 held both the 0.9 trigger and X, so its share must vanish with it, leaving pad 1's
    // 0.4.
    pads.removed(2, input);
    EXPECT_FLOAT_EQ(pads.driving().throttle, 0.4f);
    EXPECT_FALSE(pads.driving().handbrake);
    EXPECT_EQ(pads.pad_count(), 1);
}

TEST(GamepadMapperTest, ButtonsStandForTheirKeys) {
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::A), Key::Return);
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::B), Key::Escape);
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::Start), Key::P);
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::Y), Key::R);
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::X), Key::None) << "the handbrake";
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::DpadUp), Key::UpArrow) << "menu focus up";
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::DpadDown), Key::DownArrow);
    EXPECT_EQ(GamepadMapper::key_for(GamepadButton::DpadLeft), Key::None) << "steers instead";

    World world;
    Input& input = world.service_or_add<Input>();
    GamepadMapper pads;
    pads.button(0, GamepadButton::Start, true, input);
    pads.button(0, GamepadButton::Start, true, input);  // a repeat is not a second press
    world.step(1);
    EXPECT_TRUE(Input::key_down(Key::P));
    // With no new event, this second step takes the key from just pressed to held.
    world.step(1);
    EXPECT_TRUE(Input::key(Key::P));
    // Start was never released, so removal itself must send the key up, or P would stay held.
    pads.removed(0, input);
    world.step(1);
    EXPECT_TRUE(Input::key_up(Key::P)) << "unplugging lets go";
}

}  // namespace
}  // namespace sr
