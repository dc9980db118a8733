/*
 * Walks through the menu as a player would, pressing buttons by object name in a World that holds
 * the game's scenes. Time is stepped between presses so that panels can open, slide and close
 * before they are looked up.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "garage/CharacterSelectionController.h"
#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

// A missing object, an object without a Button and a refused click all give false, so callers
// assert on the result.
bool press(World& w, const char* name) {
    GameObject* g = w.find(name);
    Button* b = g ? g->get_component<Button>() : nullptr;
    return b && b->click();
}

// The crew and loadout panels hang off the driver panel: in, browse, across, and back out.
TEST(MenuExtrasTest, TheCrewAndLoadoutPanelsAreReachedFromTheDriverPanel) {
    // Saved settings and static flags outlive a World. They are reset here and again at the end,
    // so tests do not affect each other.
    reset_statics();
    World world;
    register_game_scenes(world);
    PrefsStore::SetInt(keys::ClaimReward, 1);
    MMController::DirectLS = true;
    world.load_scene(1);
    world.run_for(1.0);
    auto* mm = world.find_object_of_type<MMController>();
    ASSERT_NE(mm, nullptr);
    // Opens the driver panel directly; the test starts from there and not from the menu's first
    // page.
    mm->characterpanel->set_active(true);
    world.step();
    ASSERT_TRUE(press(world, "CrewButton"));
    world.step();
    GameObject* crew = world.find("CrewPanel");
    ASSERT_NE(crew, nullptr);
    auto& chars = *crew->get_component<CharacterSelectionController>();
    ASSERT_GE(chars.allCharacters.size(), 2u);
    EXPECT_TRUE(chars.allCharacters[0]->active_self());
    ASSERT_TRUE(press(world, "CrewNext"));
    world.run_for(0.5);  // the carousel's slide
    EXPECT_FALSE(chars.allCharacters[0]->active_self());
    EXPECT_TRUE(chars.allCharacters[1]->active_self());
    ASSERT_TRUE(press(world, "LoadoutButton"));
    world.step();
    ASSERT_NE(world.find("LoadoutPanel"), nullptr);
    ASSERT_TRUE(press(world, "CloseLoadout"));
    ASSERT_TRUE(press(world, "CloseCrew"));
    world.step();
    // A closed panel is no longer found by name.
    EXPECT_EQ(world.find("CrewPanel"), nullptr);
    EXPECT_TRUE(mm->characterpanel->active_self()) << "back on the driver panel";
    reset_statics();
}

}  // namespace
}  // namespace sr
