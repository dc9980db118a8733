/*
 * Loads the menu scene with a pending reward and checks by object name what it holds, then
 * measures the reward badge against a 1280 by 720 display.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/device/Display.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

// The game's menu scene holds no crew or loadout panels (they sell nothing yet), and the
// free-coins reward reads in full inside the screen.
TEST(MenuExtrasTest, NoCrewPanelsAndTheFreeCoinsRewardReadsInFull) {
    reset_statics();
    World world;
    world.add_service<UiSystem>();
    world.service_or_add<Display>().set_actual_size(1280, 720);
    register_game_scenes(world);
    // The saved claim and the static flag are both set before the load, so the scene's objects
    // find them in place from their first step.
    PrefsStore::SetInt(keys::ClaimReward, 1);
    MMController::DirectLS = true;
    world.load_scene(1);
    world.run_for(1.0);
    auto* mm = world.find_object_of_type<MMController>();
    ASSERT_NE(mm, nullptr);
    mm->characterpanel->set_active(true);
    world.step();
    EXPECT_EQ(world.find("CrewButton"), nullptr);
    EXPECT_EQ(world.find("CrewPanel"), nullptr);
    // The badge is looked up while the character panel is open, and the pointer is kept for the
    // measurements taken once the panel is closed again.
    GameObject* badge = world.find("FreeCoinsReward");
    ASSERT_NE(badge, nullptr);
    mm->characterpanel->set_active(false);
    world.step();
    Rect r = badge->get_component<RectTransform>()->screen_rect();
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x_max(), 1280);
    EXPECT_LE(r.y_max(), 720);
    EXPECT_EQ(badge->transform().child(0).game_object().get_component<Text>()->text(), "+200");
    reset_statics();
}

}  // namespace
}  // namespace sr
