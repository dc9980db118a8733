// The rate prompt as the game runs it: completed levels in the real gameplay scene count,
// the fourth opens the prompt over the level, and an answer (here: RATE) opens the store
// page and stops later prompts. The star rating from the menu stores "Rate".
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "level/UIController.h"
#include "menu/MenuFixture.h"
#include "menu/Rating.h"
#include "menu/SC_Manager.h"
#include "platform/device/Application.h"
#include "platform/device/UrlOpener.h"

namespace sr::test {
namespace {

class RateInGameTest : public MenuFixture {
  protected:
    void SetUp() override {
        PrefsStore::SetInt(keys::ClaimReward, 1);
        register_game_scenes(world);
    }
    // One level played to its end in the gameplay scene.
    void complete_a_level() {
        world.load_scene(2);
        world.run_for(0.2);
        auto* ui_controller = world.find_object_of_type<UIController>();
        ASSERT_NE(ui_controller, nullptr);
        ui_controller->LevelComlete();
        world.run_for(0.5);
    }
};

TEST_F(RateInGameTest, TheFourthCompletedLevelAsksAndRatingStopsTheAsking) {
    open_menu();
    SC_Manager* sc = SC_Manager::SC_Instance.get();
    ASSERT_NE(sc, nullptr);
    for (int i = 1; i <= 3; ++i) {
        complete_a_level();
        EXPECT_EQ(PrefsStore::GetInt(keys::PlayedLevelsCount), i);
        EXPECT_FALSE(on(sc->RPU_Root)) << i;
    }
    complete_a_level();
    EXPECT_EQ(PrefsStore::GetInt(keys::PlayedLevelsCount), 0);
    ASSERT_TRUE(on(sc->RPU_Root)) << "the prompt opens over the level";
    ASSERT_TRUE(click("RPU_RateButton"));
    world.run_for(1.1);
    EXPECT_FALSE(on(sc->RPU_Root));
    const auto& opened = world.service_or_add<UrlOpener>().opened();
    ASSERT_EQ(opened.size(), 1u) << "no menu here, the prompt opens the page itself";
    EXPECT_EQ(opened[0], Application::links().store_page);
    EXPECT_FALSE(PrefsStore::GetBool(keys::isShowRateUs));

    for (int i = 0; i < 4; ++i) complete_a_level();
    EXPECT_FALSE(on(sc->RPU_Root)) << "answered: not asked again";
}

TEST_F(RateInGameTest, StarsFromTheMenuAreARatingAndAGoodOneOffersTheStore) {
    open_menu();
    ASSERT_TRUE(click("RateButton"));
    world.step();
    auto* rating = world.find_object_of_type<Rating>();
    ASSERT_NE(rating, nullptr);
    ASSERT_TRUE(on(rating->enjoyingPanel));
    EXPECT_FALSE(PrefsStore::HasKey(keys::Rate.name));
    ASSERT_TRUE(click("Star5"));
    EXPECT_EQ(PrefsStore::GetInt(keys::Rate), 1);
    EXPECT_FALSE(PrefsStore::GetBool(keys::isShowRateUs));
    world.run_for(1.05);
    ASSERT_TRUE(on(rating->thankuPanel));
    ASSERT_TRUE(click("RateOnStore"));
    const auto& opened = world.service_or_add<UrlOpener>().opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Application::links().store_page);
    EXPECT_FALSE(on(rating->thankuPanel));
    EXPECT_TRUE(click("Play")) << "and the menu is free again";
}

}  // namespace
}  // namespace sr::test
