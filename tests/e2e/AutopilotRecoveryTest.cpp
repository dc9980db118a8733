// The autopilot gets itself out of trouble as a player would: RESET on the HUD when the car
// is stuck with the throttle on; under the track the level sets the car back itself.
#include <gtest/gtest.h>

#include "RunKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace sr {
namespace {

// Level 1 until the countdown has released the car and it has rolled a few metres.
GameObject& driving(test::Game& game) {
    game.play_level(1);
    GameObject* car = nullptr;
    const bool rolling = game.run_until(
        [&] {
            car = game.gm() ? game.gm()->Vehicle.get() : nullptr;
            return car && car->transform().position().z > 25;
        },
        60);
    EXPECT_TRUE(rolling);
    return *car;
}

TEST(AutopilotRecoveryTest, StuckAgainstAWallWithTheThrottleOnItPressesReset) {
    test::Game game(11);
    GameObject& car = driving(game);
    const Vec3 p = car.transform().position();
    GameObject& wall = game.world->create_object("Wall");
    wall.transform().set_position({p.x, p.y, p.z + 4});
    wall.add_component<BoxCollider>().set_size({30, 10, 1});
    // Well under 3 s stuck: nothing yet.
    game.run_until([] { return false; }, 2.5);
    EXPECT_EQ(game.pilot->resets(), 0);
    const bool reset = game.run_until([&] { return game.pilot->resets() > 0; }, 4);
    EXPECT_TRUE(reset) << "no RESET at speed " << game.pilot->target_kmh();
    EXPECT_EQ(game.pilot->restarts(), 0);
    game.world->run_for(0.1);  // the click lands on the next frame
    auto* button = game.gm()->ResetB->get_component<Button>();
    EXPECT_FALSE(button->interactable()) << "the HUD's RESET was pressed: it rests two seconds";
}

TEST(AutopilotRecoveryTest, UnderTheTrackTheGameSetsItBackAndItDrivesOn) {
    // The level itself puts a fallen car back on the track after a second, before the
    // autopilot's own way out (a restart from the pause menu) is needed.
    test::Game game(12);
    GameObject& car = driving(game);
    const Scene* level = &game.world->active_scene();
    const Vec3 p = car.transform().position();
    car.transform().set_position({p.x, p.y - 25, p.z});
    car.get_component<Rigidbody>()->set_velocity({});
    const bool back = game.run_until([&] { return car.transform().position().y > p.y - 3; }, 4);
    ASSERT_TRUE(back) << "still under the track at y " << car.transform().position().y;
    const float z = car.transform().position().z;
    game.world->run_for(3);
    EXPECT_GT(car.transform().position().z, z + 10) << "and drives on";
    EXPECT_EQ(&game.world->active_scene(), level) << "no restart";
    EXPECT_EQ(game.pilot->restarts(), 0);
    EXPECT_EQ(game.world->time().time_scale, 1);
}

}  // namespace
}  // namespace sr
