// The stunt arena from the menu: reached from the vehicle panel, driven, and left by its
// MENU button for a working main menu.
#include <gtest/gtest.h>

#include "app/EngineServices.h"
#include "content/GameScenes.h"
#include "menu/MenuFixture.h"

namespace sr::test {
namespace {

class StuntArenaTest : public MenuFixture {
  protected:
    void SetUp() override {
        PrefsStore::SetInt(keys::ClaimReward, 1);
        add_engine_services(world);
        register_game_scenes(world);
    }
};

TEST_F(StuntArenaTest, ReachedDrivenAndLeftForTheMenu) {
    open_menu();
    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    ASSERT_TRUE(click("StuntStart"));
    world.run_for(2.1);
    ASSERT_EQ(world.active_scene().name(), "Stunt");
    world.run_for(1.0);  // settles on its wheels
    GameObject* car = world.find_with_tag("Player");
    ASSERT_NE(car, nullptr);
    Vec3 start = car->transform().position();
    input->feed_key(Key::UpArrow, true);
    world.run_for(2.0);
    input->feed_key(Key::UpArrow, false);
    // Space is the handbrake here, not a press of MENU.
    input->feed_key(Key::Space, true);
    world.step();
    input->feed_key(Key::Space, false);
    world.step();
    EXPECT_EQ(world.active_scene().name(), "Stunt");
    EXPECT_GT((car->transform().position() - start).length(), 3.0f) << "the throttle drives it";

    ASSERT_TRUE(click("ArenaMenu"));
    world.run_for(1.5);
    ASSERT_EQ(world.active_scene().name(), "MainMenu");
    MMController& mm = menu();
    EXPECT_TRUE(on(mm.MMPanel));
    if (active("CloseDaily")) {
        ASSERT_TRUE(click("CloseDaily"));
    }
    ASSERT_TRUE(click("Play")) << "the main menu works";
}

}  // namespace
}  // namespace sr::test
