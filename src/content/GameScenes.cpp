#include "content/GameScenes.h"

#include "content/LoadSceneAfter.h"
#include "content/SceneKit.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "menu/MenuScene.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/World.h"
#include "platform/physics/VehicleCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/LOcalNotification.h"
#include "track/TrackGenerator.h"

namespace sr {

namespace {

// The splash: the once-per-run services, then on to the game.
void build_splash(World& w, Scene&) {
    w.create_object("AdsManager").add_component<AdsManager>();
    auto& reminder = w.create_object("LocalNotification").add_component<LOcalNotification>();
    reminder.title = "Skyramp";
    reminder.content = "Your ramps are waiting. Come back and beat the clock!";
    build_splash_overlay(w);
}

// Level 1's track: templates, an anchor laying along world +X, and the generator.
GameObject& build_level_one(World& w, Transform& templates) {
    GameObject& level = w.create_object("Level1");
    GameObject& anchor = w.create_object("TrackAnchor", &level.transform());
    anchor.transform().set_rotation(Quat::euler(0, 90, 0));
    auto& gen = level.add_component<TrackGenerator>();
    gen.trackContainers = {Ref<GameObject>(anchor)};
    gen.generateAtStart = true;
    gen.segmentsbeforeEachCheckpoint = 2;
    gen.startSegments = {make_track_piece(w, templates, "StartPiece",
                                          {.length = 60,
                                           .gap = {0, 0},
                                           .step = {0, 0},
                                           .checkpoint = false,
                                           .fuel = false,
                                           .coins = 0,
                                           .bg_reference_height = -25,
                                           .bg_reference = true})};
    gen.trackSegments = {
        make_track_piece(w, templates, "FlatRun", {.length = 40, .gap = {3, 6}, .step = {-1, 1}}),
        make_track_piece(w, templates, "Kicker",
                         {.length = 35, .gap = {8, 14}, .step = {-2, 0}, .kicker_degrees = 12}),
        make_track_piece(w, templates, "LongJump",
                         {.length = 45, .gap = {12, 18}, .step = {-3, 0}, .kicker_degrees = 16}),
    };
    gen.endSegments = {
        make_track_piece(w, templates, "FinishPiece",
                         {.length = 50, .checkpoint = false, .fuel = false, .coins = 0})};
    gen.backgroundSegments = {make_background_piece(w, templates, "Hills", 120)};
    gen.predefinedTrackOrders = {"1,1,2,1,3,1,2,3,1,1"};
    return level;
}

void build_gameplay(World& w, Scene&) {
    GameObject& templates = w.create_object("Templates");
    templates.set_active(false);

    // HUD and the in-level controller.
    GameObject& hud = w.create_object("HUD");
    hud.add_component<Canvas>();
    GameObject& ui_obj = w.create_object("UIController", &hud.transform());
    auto& ui = ui_obj.add_component<UIController>();
    GameObject& in_game = w.create_object("InGameUI", &hud.transform());
    in_game.add_component<RectTransform>().stretch();
    ui.InGameUI = in_game;
    Text& timer = make_text(w, in_game.transform(), "Timer", "01:00", {0.5f, 0.95f}, {200, 50}, 36);
    GameObject& extra = w.create_object("ExtraTime", &hud.transform());
    make_text(w, extra.transform(), "Offer", "+15 s?", {0.5f, 0.8f}, {200, 40}, 28);
    extra.set_active(false);
    ui.extraTime = extra;
    GameObject& complete = w.create_object("LevelCompleteP", &hud.transform());
    make_text(w, complete.transform(), "Title", "LEVEL COMPLETE", {0.5f, 0.6f}, {600, 80}, 48);
    complete.set_active(false);
    ui.LevelCompleteP = complete;
    GameObject& failed = w.create_object("LevelFailedP", &hud.transform());
    make_text(w, failed.transform(), "Title", "LEVEL FAILED", {0.5f, 0.6f}, {600, 80}, 48);
    failed.set_active(false);
    ui.LevelFailedP = failed;

    GameObject& tick = w.create_object("TimerTick");
    auto& tick_sound = tick.add_component<AudioSource>();
    tick_sound.clip = AudioClip::tone("tick", 880, 0.08f);
    tick_sound.loop = true;
    tick_sound.play_on_awake = true;
    tick.set_active(false);

    // Cameras: the main camera follows the live virtual camera; the chase camera is the
    // vehicle controller's own.
    GameObject& cam = w.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    cam.add_component<AudioListener>();
    auto& brain = cam.add_component<CameraBrain>();
    auto virtual_camera = [&](const char* name, int priority, Vec3 offset) -> VirtualCamera& {
        GameObject& g = w.create_object(name);
        auto& vc = g.add_component<VirtualCamera>();
        vc.priority = priority;
        vc.follow_offset = offset;
        g.add_component<CameraNoise>();
        return vc;
    };
    GameObject& chase_obj = w.create_object("ChaseCamera");
    auto& chase = chase_obj.add_component<VehicleCamera>();
    chase_obj.set_active(false);
    GameObject& show_cam = w.create_object("ShowCam");
    show_cam.transform().set_position({200, 40, -60});
    show_cam.add_component<Camera>().depth = 1;
    show_cam.set_active(false);

    // The level manager with its camera-state animator.
    GameObject& root = w.create_object("GameManagerRoot");
    auto& states = root.add_component<Animator>();
    states.add_parameter("depth");
    states.add_state("chase");
    states.add_state("stop");
    brain.state_animator = states;
    auto& gm = root.add_component<GameManagerScript>();
    gm.UIController = ui_obj;
    gm.timerText = timer;
    gm.timerTickSound = tick;
    gm.Level_clockTime = 60;
    gm.allowTimer = true;
    gm.chaseCamera = chase;
    gm.ShowCam = show_cam;
    gm.CMstate = root;
    gm.CarVirtualCamera = virtual_camera("CarVirtualCamera", 20, {0, 3, -8});
    gm.sideposeCamera = virtual_camera("SideposeCamera", 5, {8, 2, 0});
    gm.CompleteVirtualCamera = virtual_camera("CompleteVirtualCamera", 4, {0, 6, 10});
    gm.cameradepth = virtual_camera("CameraDepth", 3, {0, 8, -16});
    gm.cameraHight = virtual_camera("CameraHight", 2, {0, 25, -5});
    gm.CameraBACK = virtual_camera("CameraBACK", 1, {0, 2, 8});

    // The vehicle at the start of the track, facing down it (world +X).
    Quat down_track = Quat::euler(0, 90, 0);
    gm.Vehicles = {make_vehicle(w, "Car0", {6, 1.2f, 0}, down_track)};
    chase.target = gm.Vehicles[0]->transform();
    gm.drivers = {Ref<GameObject>(w.create_object("Driver0"))};
    gm.car_lights = {Ref<GameObject>(w.create_object("Car0Lights"))};

    gm.ALLlevels = {build_level_one(w, templates.transform())};
}

}  // namespace

void register_game_scenes(World& world) {
    world.add_scene("Splash", build_splash);
    world.add_scene("MainMenu", [](World& w, Scene&) { build_main_menu(w); });
    world.add_scene("Gameplay", build_gameplay);
}

}  // namespace sr
