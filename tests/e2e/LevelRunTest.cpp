/*
 * Drives level 1 from the gameplay scene with the autopilot and checks what the run leaves behind:
 * coins, checkpoint state, unlocked level and panels. The fixture loads the level directly,
 * without the menu, so it sets the statics that the menu would have left. One test drives to the
 * finish; the other stops at the checkpoint, fails on purpose and revives. Checkpoint data lives
 * in statics of the game manager, which is how it survives the reload that a revive performs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Autopilot.h"
#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/checkpoint.h"
#include "platform/core/Random.h"
#include "platform/input/DrivingAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

// A missing panel counts as not shown, and so does an active one under an inactive parent.
bool on_panel(const Ref<GameObject>& g) {
    return g && g->active_in_hierarchy();
}

// Level 1 of the gameplay scene, driven down its laid track by the autopilot (a driver on
// the vehicle's inputs that reads only the road ahead, its speed and attitude).
class LevelRunTest : public ::testing::Test {
  protected:
    // The order matters: the reset would wipe the level and tutorial choices if it came after
    // them, and the scene load has to find them already in place.
    void SetUp() override {
        reset_statics();
        Random::seed(11);
        statics().menu.currentLevel = 1;
        statics().hud.tut = false;
        register_game_scenes(world);
        world.load_scene(2);
        world.step(2);
        // On from the start: it waits for the countdown's go as a player does.
        world.service_or_add<Autopilot>().set_enabled(true);
    }
    void TearDown() override { reset_statics(); }

    GameManagerScript& gm() { return *world.find_object_of_type<GameManagerScript>(); }
    UIController& ui() { return *world.find_object_of_type<UIController>(); }
    // Positions of the laid pieces in order, so two layouts can be compared as whole lists.
    std::vector<Vec3> track() {
        std::vector<Vec3> at;
        for (TrackGenerator* g : world.find_objects_of_type<TrackGenerator>())
            for (const Ref<GameObject>& p : g->generatedTrackObjects)
                at.push_back(p->transform().position());
        return at;
    }

    // Drives for `seconds`, or until `done` holds.
    template <class F>
    void drive(double seconds, F done) {
        // The condition is tested before each step, so nothing moves if it already holds. The
        // caller is not told which limit ended the drive and has to assert the outcome itself.
        for (int f = 0; f < static_cast<int>(seconds * 60) && !done(); ++f) world.step();
    }

    World world;
};

TEST_F(LevelRunTest, DrivingTheTrackPicksCoinsPassesTheCheckpointAndCompletesTheLevel) {
    // The autopilot has been on since the load, yet the vehicle is still kinematic here: the
    // countdown holds it, not a lack of input.
    world.run_for(16.4);
    ASSERT_TRUE(gm().Vehicle->get_component<Rigidbody>()->is_kinematic()) << "held";
    drive(60, [&] { return gm().ended; });
    ASSERT_TRUE(gm().ended) << "the finish line started the completion";
    EXPECT_FALSE(on_panel(ui().LevelFailedP));
    // Read at the finish, before the completion pays out, so the stored balance below can be split
    // into coins picked and the level's 500. With 12 picked it must be 512.
    const int picked = ui().coinsno;
    EXPECT_GE(picked, 10) << "coins along the centre line";
    EXPECT_EQ(GameManagerScript::checkpointname, "Checkpoint");
    GameObject* cp = GameManagerScript::currentCheckpoint.get();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(GameManagerScript::checkpointpostion, cp->transform().position());
    checkpoint& gate = *cp->get_component<checkpoint>();
    EXPECT_EQ(gate.pole_A->material.color, checkpoint::kPassed);
    EXPECT_EQ(gate.pole_B->material.color, checkpoint::kPassed);
    world.run_for(4.1);
    EXPECT_TRUE(on_panel(ui().LevelCompleteP));
    EXPECT_EQ(PrefsStore::GetInt(keys::Coins), picked + 500);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlocked), 2);
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelNo), 2);
    EXPECT_EQ(statics().menu.currentLevel, 2);
}

TEST_F(LevelRunTest, AReviveReloadsTheSceneAtTheCheckpointPassed) {
    world.run_for(16.6);
    drive(40, [] { return !GameManagerScript::checkpointname.empty(); });
    ASSERT_EQ(GameManagerScript::checkpointname, "Checkpoint");
    // Copied now because the reload below replaces the scene's objects, and the position and
    // layout are compared with the new ones.
    const Vec3 at = GameManagerScript::checkpointpostion;
    const std::vector<Vec3> laid = track();
    ASSERT_FALSE(laid.empty());
    // The failure is started by hand, so the test need not wait for the clock to run out.
    gm().start_routine(gm().LevelFailed());
    // These services stay in the world across the reload. Left on, the driver would move the
    // revived vehicle away from the checkpoint before its position is checked.
    world.service_or_add<Autopilot>().set_enabled(false);
    world.service_or_add<DrivingAxes>().clear();
    world.run_for(3.1);
    ASSERT_TRUE(on_panel(ui().LevelFailedP));
    ASSERT_TRUE(world.find("ReviveButton")->get_component<Button>()->click());
    world.step(2);
    ASSERT_EQ(world.active_scene().name(), "Gameplay");
    EXPECT_FALSE(GameManagerScript::reviveBool);
    EXPECT_FALSE(ui().IsSkipMovement) << "no intro";
    Vec3 p = gm().Vehicle->transform().position();
    EXPECT_NEAR(p.x, at.x, 0.2f);
    EXPECT_NEAR(p.z, at.z, 0.2f);
    EXPECT_EQ(ui().coinsno, 0);
    // Random is not seeded again before the reload, so the same layout has to come from the revive
    // itself.
    EXPECT_EQ(track(), laid) << "the track is laid again as it was";
    world.run_for(1);
    auto* car = gm().Vehicle->get_component<VehicleController>();
    EXPECT_TRUE(car->rear_left()->is_grounded() || car->front_right()->is_grounded())
        << "back on the road at the checkpoint";
    EXPECT_NEAR(gm().Vehicle->transform().position().y, at.y, 3.0f);
    // Ten seconds after the reload in all. A fresh start is still held at 16.4 s, so a free
    // vehicle here shows that the countdown was skipped.
    world.run_for(9);
    EXPECT_FALSE(gm().Vehicle->get_component<Rigidbody>()->is_kinematic()) << "no countdown hold";
    EXPECT_FALSE(on_panel(ui().countdownobj));
}

}  // namespace
}  // namespace sr
