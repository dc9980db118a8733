// Every level is drivable to its finish: the autopilot drives each of the thirty, on tracks
// laid from five seeds, to the completion panel with a fifth of the clock or more to spare;
// on the way it rams down the enemies that patrol the road.
#include <gtest/gtest.h>

#include "RunKit.h"
#include "actors/HealthScript.h"
#include "content/LevelLoader.h"
#include "content/VehicleCatalog.h"

namespace sr {
namespace {

class AllLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(AllLevelsTest, TheAutopilotCompletesTheLevelWithAFifthOfTheClockLeft) {
    const int level = GetParam();
    const LevelData& data = LevelLoader::level(level);
    // The enemies patrol the road: the autopilot rams them down in passing.
    bool wrecked_all = false;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        test::Game game(seed * 1000 + static_cast<unsigned>(level));
        game.play_level(level);
        float left_at_finish = -1;
        const bool done = game.run_until(
            [&] {
                GameManagerScript* gm = game.gm();
                // The clock stops when the end sequence begins: read it there.
                if (gm && gm->ended && left_at_finish < 0) left_at_finish = gm->Level_clockTime;
                game.read_briefing();
                return game.panel(true) || game.panel(false);
            },
            400);
        ASSERT_TRUE(done) << "level " << level << " seed " << seed << ": no result panel";
        if (!game.panel(true)) {
            GameObject* car = game.gm()->Vehicle.get();
            auto* health = car->get_component<HealthScript>();
            ADD_FAILURE() << "level " << level << " seed " << seed << " failed at z "
                          << car->transform().position().z << ", y "
                          << car->transform().position().y << ", health "
                          << (health ? health->currentHealth : -1) << ", clock "
                          << game.gm()->Level_clockTime;
            return;
        }
        wrecked_all |= data.enemies > 0 && game.gm()->EnemiesKilled == data.enemies;
        if (data.clock) {
            EXPECT_GE(left_at_finish, 0.2f * *data.clock)
                << "level " << level << " seed " << seed << ": " << left_at_finish << " s of "
                << *data.clock << " left";
        }
    }
    if (data.enemies > 0) {
        EXPECT_TRUE(wrecked_all) << "level " << level << ": no run wrecked all " << data.enemies
                                 << " enemies";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AllLevelsTest, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });


// Each vehicle, light or heavy, slow or fast, drives a challenging level to its end.
TEST(AllVehiclesTest, EveryVehicleCompletesAChallengingLevel) {
    for (int car = 0; car < kVehicleCount; ++car)
        for (unsigned seed : {21u, 22u}) {
            test::Game game(seed + static_cast<unsigned>(car) * 100);
            PrefsStore::SetInt(keys::SelectedCar, car);
            game.play_level(16);
            const bool done =
                game.run_until([&] { return game.panel(true) || game.panel(false); }, 400);
            EXPECT_TRUE(done && game.panel(true))
                << vehicle_specs()[static_cast<std::size_t>(car)].name << " seed " << seed;
        }
}

}  // namespace
}  // namespace sr
