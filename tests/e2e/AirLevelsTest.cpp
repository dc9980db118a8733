// The levels with aircraft: the helicopter that flies the vehicle in and lets it go on the
// start piece, its skip, and the airfield whose runway ends a plane level.
#include <gtest/gtest.h>

#include <cmath>

#include "RunKit.h"
#include "actors/HealthScript.h"
#include "actors/PlaneCollisions.h"
#include "actors/transmove.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace sr {
namespace {

// Plays a helicopter level and a plane level through the test game, checking script state and
// physics on the way. The helicopter tests follow one body, which starts kinematic under a moving
// carrier, loses its parent over the pad and is then free to fall; skipping and reviving are two
// other ways into the run. The airfield tests share a fixture and let the autopilot bring the
// plane in, or take the controls from it. run_until plays until its condition holds or its seconds
// run out, so a condition that just returns false lets that much time pass.
constexpr int kHelicopterLevel = 13;
constexpr int kPlaneLevel = 12;

// Looks the vehicle up anew on each call, so after a scene load it gives the new run's vehicle. A
// level must be playing, as the manager and its Vehicle are used unchecked.
GameObject& car(test::Game& game) {
    return *game.gm()->Vehicle;
}

TEST(HelicopterTest, TheVehicleRidesInAndIsLetGoAtRestOnTheStartPiece) {
    test::Game game(7);
    game.play_level(kHelicopterLevel);
    game.world->step(2);
    UIController& ui = *game.ui();
    ASSERT_TRUE(ui.helicop) << "the flight's mover reaches the controller";
    const Vec3 spawn = ui.HelicopTarget2->transform().position();
    Transform* carrier = car(game).transform().parent();
    ASSERT_TRUE(carrier && carrier->game_object().get_component<transmove>())
        << "the vehicle hangs under the helicopter";
    EXPECT_TRUE(car(game).get_component<Rigidbody>()->is_kinematic());
    const float start_x = car(game).transform().position().x;
    EXPECT_GT(std::abs(start_x - spawn.x), 100) << "the flight starts well away from the track";

    // Carried: it moves with the helicopter and never touches down early.
    double released_at = -1;
    // Losing the parent is the sign of release. If that does not happen within 12 s, released_at
    // stays at -1 and the next check fails.
    game.run_until(
        [&] {
            if (!car(game).transform().parent()) {
                released_at = game.world->time().time;
                return true;
            }
            return false;
        },
        12);
    ASSERT_GT(released_at, 0) << "the pad lets the vehicle go";
    EXPECT_LT(released_at, 9) << "before the intro hands over to the countdown";
    const Vec3 at_release = car(game).transform().position();
    EXPECT_NEAR(at_release.x, spawn.x, 1.0);
    EXPECT_NEAR(at_release.z, spawn.z, 1.0);
    // Release comes 0.25 above the spawn point, and the settling check further down expects that
    // gap to have closed to within 0.1.
    EXPECT_NEAR(at_release.y, spawn.y + 0.25f, 0.1);
    EXPECT_FALSE(car(game).get_component<Rigidbody>()->is_kinematic());

    // A short drop: it settles where it was let go, unhurt, and the helicopter leaves.
    game.run_until([] { return false; }, 2);
    const Vec3 settled = car(game).transform().position();
    EXPECT_NEAR(settled.y, spawn.y, 0.1);
    EXPECT_NEAR(settled.x, spawn.x, 0.3);
    EXPECT_NEAR(settled.z, spawn.z, 0.3);
    EXPECT_EQ(car(game).get_component<HealthScript>()->currentHealth,
              car(game).get_component<HealthScript>()->startingHealth);
    EXPECT_EQ(ui.helicop->currentTarget, 1);
    EXPECT_FLOAT_EQ(ui.helicop->speed, 60);
}

// The skip has to do at once what the flight does over time: detach the vehicle, put it on the
// spawn point, stop the mover and bring up the countdown.
TEST(HelicopterTest, SkippingTheFlightSetsTheVehicleDownAndTheCountdownReleasesIt) {
    test::Game game(8);
    game.play_level(kHelicopterLevel);
    game.run_until([] { return false; }, 1);
    UIController& ui = *game.ui();
    ASSERT_TRUE(game.click("SkipButton"));
    EXPECT_FALSE(car(game).transform().parent());
    const Vec3 spawn = ui.HelicopTarget2->transform().position();
    EXPECT_LT(distance(car(game).transform().position(), spawn), 0.01f);
    EXPECT_TRUE(ui.countdownobj->active_in_hierarchy());
    EXPECT_FALSE(ui.helicop->enabled());
    // Released by the countdown 7.5 s after the skip, and not held again by the intro's end.
    game.run_until([] { return false; }, 9);
    EXPECT_FALSE(car(game).get_component<Rigidbody>()->is_kinematic());
    // Plays on to whichever end panel comes first, true for completed and false for failed. A
    // vehicle still held in place would run out the 300 s.
    const bool done = game.run_until([&] { return game.panel(true) || game.panel(false); }, 300);
    EXPECT_TRUE(done && game.panel(true))
        << "at " << car(game).transform().position().z << " " << car(game).transform().position().y
        << " kin " << car(game).get_component<Rigidbody>()->is_kinematic() << " failed "
        << game.panel(false);
}

TEST(HelicopterTest, ARevivedRunStartsAtTheCheckpointWithoutAFlight) {
    test::Game game(9);
    game.play_level(kHelicopterLevel);
    game.world->step(2);
    // These are static fields and outlast the scene load, so they are set before it for the new
    // run to find.
    GameManagerScript::checkpointactive = true;
    GameManagerScript::reviveBool = true;
    GameManagerScript::checkpointpostion = {0, 3, 200};
    game.world->load_scene(2);
    game.world->step(3);
    EXPECT_FALSE(car(game).transform().parent());
    EXPECT_FALSE(game.world->find_object_of_type<transmove>());
    EXPECT_NEAR(car(game).transform().position().z, 200, 0.5);
}

// plane stays null if the vehicle has no PlaneCollisions. Tests therefore assert it before they
// call fill(), which uses it unchecked.
struct Airfield {
    test::Game game{5};
    PlaneCollisions* plane = nullptr;

    Airfield() {
        game.play_level(kPlaneLevel);
        game.world->step(2);
        plane = car(game).get_component<PlaneCollisions>();
    }
    Image& fill() const { return *plane->parkingSplash; }
};

TEST(AirfieldTest, TheBriefingPausesOnceAndParkingOnTheRunwayCompletesTheLevel) {
    Airfield a;
    ASSERT_TRUE(a.plane) << "the player's vehicle is the plane of the level";
    EXPECT_TRUE(a.fill().transform().parent()->game_object().active_self()) << "the bar is up";
    EXPECT_TRUE(a.plane->FalseRadarpoint->active_self());
    EXPECT_FALSE(a.plane->RunwayRadarObject->active_self());
    // No finish line on the end piece: the runway ends the level.
    for (GameObject* f : a.game.world->find_all_with_tag("Finish"))
        EXPECT_FALSE(f->active_in_hierarchy());

    UIController& ui = *a.game.ui();
    ASSERT_TRUE(a.game.run_until([&] { return ui.MideBriefPanel->active_in_hierarchy(); }, 200));
    EXPECT_EQ(Time::time_scale(), 0);
    // The briefing swaps the two radar objects: the false point was on and the runway's off until
    // now.
    EXPECT_FALSE(a.plane->FalseRadarpoint->active_self());
    EXPECT_TRUE(a.plane->RunwayRadarObject->active_self());
    // Frozen until the OK.
    const Vec3 frozen = car(a.game).transform().position();
    a.game.run_until([] { return false; }, 2);
    EXPECT_LT(distance(car(a.game).transform().position(), frozen), 0.001f);
    ASSERT_TRUE(a.game.read_briefing());
    EXPECT_EQ(Time::time_scale(), 1);
    EXPECT_FALSE(ui.MideBriefPanel->active_in_hierarchy());

    // The autopilot stops on the runway; the bar fills over some 6.7 s of standing still.
    float most = 0;
    const bool done = a.game.run_until(
        [&] {
            // The peak is kept while the game runs, so the check does not depend on what the bar
            // shows once a panel is up.
            most = std::max(most, a.fill().fill_amount());
            return a.game.panel(true) || a.game.panel(false);
        },
        200);
    ASSERT_TRUE(done && a.game.panel(true));
    EXPECT_GT(most, 0.95f);
    EXPECT_FALSE(a.plane->briefshow && ui.MideBriefPanel->active_in_hierarchy());
}

TEST(AirfieldTest, RollingOntoTheWrongRunwayFailsTheLevel) {
    Airfield a;
    ASSERT_TRUE(a.plane);
    // The autopilot drives to the runway, where it would stop; the throttle stays open.
    auto* axes = a.game.world->service<DrivingAxes>();
    const bool done = a.game.run_until(
        [&] {
            // An open briefing sets the time scale to 0, so it is dismissed here or the plane
            // would never reach the runway.
            a.game.read_briefing();
            // A target speed of 0 alone could also hold before the start, so the plane must be
            // free to move and beyond z = 100 before the pilot is switched off.
            if (a.game.pilot->enabled && a.game.pilot->target_kmh() == 0 &&
                !car(a.game).get_component<Rigidbody>()->is_kinematic() &&
                car(a.game).transform().position().z > 100) {
                a.game.pilot->set_enabled(false);
                axes->code_driven = true;
            }
            if (!a.game.pilot->enabled) {
                // Written again at each check, so the plane rolls on past the place where the
                // pilot would have parked it.
                axes->throttle = 1;
                axes->steer = 0;
            }
            return a.game.panel(true) || a.game.panel(false);
        },
        300);
    ASSERT_TRUE(done);
    EXPECT_TRUE(a.game.panel(false));
    // Tells this failure from others that end in the same panel.
    EXPECT_TRUE(a.plane->LFailWrong->active_self());
}

}  // namespace
}  // namespace sr
