/*
 * Gives level tests a world whose gameplay scene is built on demand. SetUp clears the shared
 * statics, fixes the random seed and registers the scenes, but loads none of them. A test first
 * sets extra, clock or level_roots if it needs to, then calls load or load_released, which runs
 * build and two frames. The accessors search the world anew on each call, so they follow a reload;
 * they dereference what they find unchecked and need a loaded level.
 */
#pragma once
// A gameplay scene in miniature on the build list (0 and 1 empty, 2 this level): the level
// HUD and panels, the level manager, the intro and main cameras, one vehicle on the game's
// controller standing on a flat road, and a level root. Scene loads and reloads work.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/SceneKit.h"
#include "level/CarController.h"
#include "level/GameManagerScript.h"
#include "level/LevelHud.h"
#include "level/UIController.h"
#include "level/countdown.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr::test {

// Returns a reference, so a test that writes through it changes the shared state itself.
inline MenuStatics& MMStatics() {
    return statics().menu;
}

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_statics();
        Random::seed(3);
        analytics = &world.add_service<AnalyticsSdk>();
        // The order of these calls sets the build index: Splash is 0, MainMenu 1 and Gameplay 2,
        // the number load asks for.
        world.add_scene("Splash", [](World&, Scene&) {});
        world.add_scene("MainMenu", [](World& w, Scene&) { w.create_object("MenuRoot"); });
        // Holds the fixture itself, not copies of its fields, so a reload picks up whatever extra,
        // clock and level_roots are by then.
        world.add_scene("Gameplay", [this](World& w, Scene&) { build(w); });
    }
    // Runs while the world member still exists; it is destroyed later, with the fixture.
    void TearDown() override { reset_statics(); }

    // Scene content a test may add to, after the standard set-up.
    std::function<void(World&, GameManagerScript&)> extra;
    // Copied into the manager by build, so a change after load has no effect until the next load.
    float clock = 120;
    int level_roots = 3;

    void build(World& w) {
        LevelHud hud = build_level_hud(w);
        UIController& ui = *hud.controller;
        GameObject& cam = w.create_object("Main Camera");
        cam.add_component<Camera>();
        cam.add_component<AudioListener>();
        cam.add_component<Animator>().add_state("intro");
        cam.add_component<CameraBrain>().set_enabled(false);
        ui.CameraMain = cam;
        ui.cut_scn_camera1 = w.create_object("Intro1");
        ui.cut_scn_camera2 = w.create_object("Intro2");
        ui.cut_scn_camera2->set_active(false);
        ui.cut_scn_camera3 = w.create_object("Intro3");
        ui.cut_scn_camera3->set_active(false);
        ui.HelicopTarget2 = w.create_object("DropPoint");
        ui.HelicopTarget2->transform().set_position({0, 3, 20});

        GameObject& ground = w.create_object("Road");
        auto& road = ground.add_component<BoxCollider>();
        // One unit thick and centred at -0.5, so the top surface lies at y 0. Along z it covers
        // 150 - 200 = -50 to 350, and along x -20 to 20. The car starts 1.2 above it.
        road.set_size({40, 1, 400});
        road.set_center({0, -0.5f, 150});

        GameObject& rig = w.create_object("CMstate");
        rig.add_component<Animator>().add_state("stop");
        GameObject& root = w.create_object("GameManagerRoot");
        auto& states = root.add_component<Animator>();
        states.add_state("stop");
        states.add_parameter("depth");
        auto& manager = root.add_component<GameManagerScript>();
        bind_reset_button(hud, root);
        manager.UIController = ui.game_object();
        manager.timerText = hud.timerText;
        manager.ResetB = hud.resetButton->game_object();
        manager.CMstate = rig;
        manager.Level_clockTime = clock;
        manager.allowTimer = true;
        GameObject& tick = w.create_object("TimerTick");
        tick.set_active(false);
        manager.timerTickSound = tick;
        manager.Vehicles = {make_vehicle(w, "Car0", {0, 1.2f, 0}, Quat::identity())};
        manager.drivers = {Ref<GameObject>(w.create_object("Driver0"))};
        for (int i = 0; i < level_roots; ++i)
            manager.ALLlevels.emplace_back(w.create_object("Level" + std::to_string(i + 1)));
        // Last, so a test finds the manager filled in and can replace anything set above.
        if (extra) extra(w, manager);
    }

    void load() {
        world.load_scene(2);
        world.step();  // the scene builds and wakes
        world.step();  // the first frame: starts
    }
    // As the countdown's end does: the car, held on the start until then, can move.
    void load_released() {
        load();
        body().set_kinematic(false);
    }

    GameManagerScript& gm() { return *world.find_object_of_type<GameManagerScript>(); }
    UIController& ui() { return *world.find_object_of_type<UIController>(); }
    countdown& count() { return *world.find_object_of_type<countdown>(true); }
    // The manager's current vehicle, not an entry of its Vehicles list.
    GameObject& car() { return *gm().Vehicle; }
    CarController& controller() { return *car().get_component<CarController>(); }
    Rigidbody& body() { return *car().get_component<Rigidbody>(); }
    // An unset reference counts as off, and so does an active object under a hidden parent.
    bool on(const Ref<GameObject>& g) const { return g && g->active_in_hierarchy(); }
    bool on(const char* name) const { return world.find(name) != nullptr; }
    // Looks through all the events recorded so far for one that matches in all three fields. It
    // tells neither how often nor when the event was sent.
    bool logged(const std::string& event, const std::string& param,
                const std::string& value) const {
        for (const AnalyticsEvent& e : analytics->events())
            if (e.event == event && e.parameter == param && e.value == value) return true;
        return false;
    }

    World world;
    AnalyticsSdk* analytics = nullptr;
};

}  // namespace sr::test
