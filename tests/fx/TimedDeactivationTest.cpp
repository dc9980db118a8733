/*
 * Checks two components that hide or destroy their object after a set time, and the extra work one
 * of them does on expiry. Objects are built inside a World::BuildScope held in an optional;
 * resetting it ends the building phase before the clock runs. Cases that involve the vehicle call
 * level() first, which sets up a controller, a manager and a held car. Times are then checked just
 * before and just after each deadline.
 */
#include <gtest/gtest.h>

#include <optional>

#include "fx/DisableMe.h"
#include "fx/Disableobject.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "state/Statics.h"

namespace sr {
namespace {

class TimedDeactivationTest : public ::testing::Test {
  protected:
    // Static state is cleared on both sides, so a test neither inherits values from an earlier one
    // nor leaves its own behind.
    void SetUp() override { reset_statics(); }
    void TearDown() override { reset_statics(); }

    // An in-level controller whose vehicle is held, so a release shows.
    void level() {
        World::BuildScope scope(world);
        GameObject& ui_obj = world.create_object("UIController");
        ui = &ui_obj.add_component<UIController>();
        ui->PauseButton = world.create_object("Pause").add_component<Button>();
        // The pause button starts non-interactable, so becoming interactable is a visible sign of
        // the release.
        ui->PauseButton->set_interactable(false);
        GameObject& root = world.create_object("GameManagerRoot");
        gm = &root.add_component<GameManagerScript>();
        GameObject& car = world.create_object("Car");
        car.add_component<Rigidbody>().set_kinematic(true);
        car.set_active(false);
        gm->Vehicles = {Ref<GameObject>(car)};
        gm->drivers = {Ref<GameObject>(world.create_object("Driver"))};
        gm->UIController = ui_obj;
        world.create_object("Ears").add_component<AudioListener>();
    }
    // level() fills Vehicles but not Vehicle, so call this after the world has run and the manager
    // has chosen its car.
    Rigidbody& body() { return *gm->Vehicle->get_component<Rigidbody>(); }

    World world;
    UIController* ui = nullptr;
    GameManagerScript* gm = nullptr;
};

TEST_F(TimedDeactivationTest, DisableMeHidesOrDestroysAfterItsScaledTimeEachTimeItIsEnabled) {
    std::optional<World::BuildScope> scope(world);
    GameObject& hide = world.create_object("Notice");
    hide.add_component<DisableMe>().time = 1;
    GameObject& gone = world.create_object("Spark");
    auto& d = gone.add_component<DisableMe>();
    d.time = 0.5f;
    d.destroy = true;
    // The reference turns false once the object is destroyed, so the test can ask about it without
    // touching the dead object.
    Ref<GameObject> spark = gone;
    scope.reset();
    // Brackets both deadlines: 0.45 s is before 0.5, 0.55 s is past it but before 1, and 1.05 s is
    // past 1.
    world.run_for(0.45);
    EXPECT_TRUE(spark);
    world.run_for(0.1);
    EXPECT_FALSE(spark);
    EXPECT_TRUE(hide.active_self());
    world.run_for(0.5);
    EXPECT_FALSE(hide.active_self());
    hide.set_active(true);  // counts down afresh
    world.run_for(0.9);
    EXPECT_TRUE(hide.active_self());
    world.run_for(0.2);
    EXPECT_FALSE(hide.active_self());
}

TEST_F(TimedDeactivationTest, NeitherCountsDownWhileTheGameIsPaused) {
    level();
    std::optional<World::BuildScope> scope(world);
    GameObject& a = world.create_object("A");
    a.add_component<DisableMe>().time = 0.5f;
    GameObject& b = world.create_object("B");
    b.add_component<Disableobject>().time = 0.5f;
    scope.reset();
    world.step();
    // Ten times the 0.5 s delay passes with the scale at 0. A countdown on real time would have
    // hidden both objects.
    world.time().time_scale = 0;
    world.run_for(5);
    EXPECT_TRUE(a.active_self());
    EXPECT_TRUE(b.active_self());
    EXPECT_TRUE(body().is_kinematic());
    world.time().time_scale = 1;
    world.run_for(0.6);
    EXPECT_FALSE(a.active_self());
    EXPECT_FALSE(b.active_self());
}

TEST_F(TimedDeactivationTest, DisableobjectReleasesTheVehiclePlaysRaisesAndHides) {
    level();
    std::optional<World::BuildScope> scope(world);
    GameObject& prompt = world.create_object("Prompt");
    auto& sound = prompt.add_component<AudioSource>();
    sound.clip = AudioClip::tone("beep", 600, 1.0f);
    auto& d = prompt.add_component<Disableobject>();
    d.time = 1;
    d.counteraudio = sound;
    int raised = 0;
    d.thisdone.add_listener([&] { ++raised; });
    scope.reset();
    world.run_for(0.9);
    EXPECT_FALSE(ui->PauseButton->interactable());
    world.run_for(0.2);
    // The test does not set d.ui, so the component must have found the controller by itself.
    EXPECT_EQ(d.ui.get(), ui);
    EXPECT_TRUE(ui->PauseButton->interactable());
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(prompt.active_self());
    EXPECT_TRUE(body().is_kinematic()) << "released 0.15 s later";
    // Now 1.3 s in, past 1 + 0.15. The prompt is already inactive, so the delayed release must not
    // depend on the prompt staying active.
    world.run_for(0.2);
    EXPECT_FALSE(body().is_kinematic());
    // A direct call raises the event again at once, without a new countdown.
    d.objClosed();
    EXPECT_EQ(raised, 2);
}

TEST_F(TimedDeactivationTest, ADestroyingDisableobjectDoesNothingElse) {
    level();
    std::optional<World::BuildScope> scope(world);
    GameObject& prompt = world.create_object("Prompt");
    auto& sound = prompt.add_component<AudioSource>();
    sound.clip = AudioClip::tone("beep", 600, 1.0f);
    auto& d = prompt.add_component<Disableobject>();
    d.time = 0.5f;
    d.destroy = true;
    d.counteraudio = sound;
    int raised = 0;
    d.thisdone.add_listener([&] { ++raised; });
    // After the run, prompt, sound and d refer to destroyed objects; the checks use this
    // reference, the counter and the controller instead.
    Ref<GameObject> alive = prompt;
    scope.reset();
    world.run_for(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(ui->PauseButton->interactable());
    // Another second covers the 0.15 s release delay, so a release that was merely late would show
    // up here.
    world.run_for(1);
    EXPECT_TRUE(body().is_kinematic());
}

}  // namespace
}  // namespace sr
