// The game started on stores edited by hand: every level still has a vehicle and a driver,
// the chosen level is one that exists, level 1 is open, and a full purse stays full.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "RunKit.h"
#include "menu/MMController.h"
#include "platform/ui/Button.h"

namespace sr {
namespace {

// One integer preference, written to the store under its raw key as a hand edit would leave it.
struct Edit {
    const char* key;
    std::int32_t value;
};

// Expected values show that a selection is pulled to the nearest valid index, not reset to the
// first: car 99 becomes 7 and character 5 becomes 4, while negative values become 0.
TEST(HandEditedRunTest, OutOfRangeSelectionsStillStartALevelWithAVehicleAndADriver) {
    struct Case {
        Edit edit;
        int vehicle, driver, level;
    };
    const Case cases[] = {
        {{"SelectedCar", 99}, 7, 0, 1},
        {{"SelectedCar", -1}, 0, 0, 1},
        {{"SelectedCharacter", 5}, 0, 4, 1},
        {{"SelectedCharacter", INT_MIN}, 0, 0, 1},
        {{"LevelNo", INT_MIN}, 0, 0, 1},
        {{"LevelNo", 0}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit.key) + " = " + std::to_string(c.edit.value));
        test::Game game(3);
        // Written straight to the store before the scene loads, so the level starts up with the
        // bad value already there.
        game.world->service<KeyValueStore>()->set_int(c.edit.key, c.edit.value);
        // A static that outlives the world, so it is set for every case.
        MMController::currentLevel = 1;
        game.world->load_scene(2);
        game.world->step(2);
        GameManagerScript* gm = game.gm();
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(gm->Vehicle);
        EXPECT_TRUE(gm->Vehicle->active_in_hierarchy());
        EXPECT_EQ(GameManagerScript::CurrentCar_active, c.vehicle);
        EXPECT_EQ(GameManagerScript::CurrentDriver_active, c.driver);
        EXPECT_TRUE(gm->driver);
        EXPECT_EQ(game.ui()->level_no, c.level);
    }
}

// Zero and negative counts must read as 1 once the menu has loaded; the stored 1 is the ordinary
// value beside them.
TEST(HandEditedRunTest, LevelOneStaysOpenWhateverLevelsUnlockedHolds) {
    for (std::int32_t stored : {0, -5, INT_MIN, 1}) {
        SCOPED_TRACE(stored);
        test::Game game(3);
        game.world->service<KeyValueStore>()->set_int("LevelsUnlocked", stored);
        MMController::DirectLS = true;  // back from a level: straight to the main panel
        game.world->load_scene(1);
        game.world->run_for(0.2);
        MMController* menu = game.world->find_object_of_type<MMController>(true);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->LevelsUnlocked, 1);
        // Stops the test before element 0 of an empty list is touched.
        ASSERT_FALSE(menu->allLevels.empty());
        EXPECT_TRUE(menu->allLevels[0]->get_component<Button>()->interactable());
    }
}

// The second value starts below the limit: INT_MAX - 100 plus the 500 reward would pass INT_MAX by
// 400, so the sum must stop at the limit instead of overflowing.
TEST(HandEditedRunTest, AFullPurseStaysFullAfterALevelsPay) {
    for (std::int32_t stored : {INT_MAX, INT_MAX - 100}) {
        SCOPED_TRACE(stored);
        test::Game game(7);
        game.world->service<KeyValueStore>()->set_int("Coins", stored);
        game.play_level(1);
        ASSERT_TRUE(game.run_until([&] { return game.panel(true); }, 300));
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins), INT_MAX) << "500 and the coins picked";
        // Reads the store directly as well, so the capped amount is confirmed there and not just
        // through PrefsStore.
        EXPECT_EQ(game.world->service<KeyValueStore>()->get_int("Coins", 0), INT_MAX);
    }
}

}  // namespace
}  // namespace sr
