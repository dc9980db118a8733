#include "content/GameScenes.h"

#include "content/LoadSceneAfter.h"
#include "content/SceneKit.h"
#include "level/GameManagerScript.h"
#include "level/LevelHud.h"
#include "level/UIController.h"
#include "level/finish.h"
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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleCamera.h"
#include "platform/render/SkySettings.h"
#include "platform/ui/Button.h"
#include "services/AdsManager.h"
#include "services/LOcalNotification.h"
#include "track/TrackGenerator.h"

namespace sr {

namespace {

struct FinishShots {
    Ref<GameObject> camera1, camera2, camera3;
};

// The splash: the once-per-run services, then on to the game.
void build_splash(World& w, Scene&) {
    w.create_object("AdsManager").add_component<AdsManager>();
    auto& reminder = w.create_object("LocalNotification").add_component<LOcalNotification>();
    reminder.title = "Skyramp";
    reminder.content = "Your ramps are waiting. Come back and beat the clock!";
    build_splash_overlay(w);
}

// Level 1's track: templates, an anchor laying along the vehicle's yaw-0 forward (world +Z),
// and the generator. The finish line sits on the end piece.
GameObject& build_level_one(World& w, Transform& templates, GameManagerScript& gm,
                            const FinishShots& shots) {
    GameObject& level = w.create_object("Level1");
    GameObject& anchor = w.create_object("TrackAnchor", &level.transform());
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
    GameObject& finish_piece =
        make_track_piece(w, templates, "FinishPiece",
                         {.length = 50, .checkpoint = false, .fuel = false, .coins = 0});
    GameObject& line = w.create_object("FinishLine", &finish_piece.transform());
    line.transform().set_local_position({0, 1, 25});  // at the vehicle's ride height
    auto& volume = line.add_component<BoxCollider>();
    volume.set_size({10, 6, 2});
    volume.set_center({0, 2, 0});
    volume.set_trigger(true);
    auto& fin = line.add_component<finish>();
    fin.gm = gm;
    fin.cut_scn_camera1 = shots.camera1;
    fin.cut_scn_camera2 = shots.camera2;
    fin.cut_scn_camera3 = shots.camera3;
    gen.endSegments = {finish_piece};
    gen.backgroundSegments = {make_background_piece(w, templates, "Hills", 120)};
    gen.predefinedTrackOrders = {"1,1,2,1,3,1,2,3,1,1"};
    return level;
}

GameObject& shot_camera(World& w, const char* name, Vec3 at, Vec3 look_at, bool active = false) {
    GameObject& g = w.create_object(name);
    g.transform().set_position(at);
    g.transform().look_at(look_at);
    g.add_component<Camera>().depth = 2;
    g.set_active(active);
    return g;
}

void build_gameplay(World& w, Scene&) {
    GameObject& templates = w.create_object("Templates");
    templates.set_active(false);

    LevelHud hud = build_level_hud(w);
    UIController& ui = *hud.controller;
    // The scene's own sky (levels 30 and on keep it); a clear day for levels 1 and 11, one
    // drawn at random for the others.
    w.service_or_add<SkySettings>().use_camera_background = true;
    ui.myskybox = {Color::from_rgba8(66, 118, 199), Color::from_rgba8(199, 219, 240)};
    ui.easymodeSkyBox = {{Color::from_rgba8(46, 84, 160), Color::from_rgba8(236, 196, 150)},
                         {Color::from_rgba8(90, 140, 200), Color::from_rgba8(210, 225, 235)},
                         {Color::from_rgba8(60, 70, 110), Color::from_rgba8(230, 150, 110)}};

    GameObject& tick = w.create_object("TimerTick");
    auto& tick_sound = tick.add_component<AudioSource>();
    tick_sound.clip = AudioClip::tone("tick", 880, 0.08f);
    tick_sound.loop = true;
    tick_sound.play_on_awake = true;
    tick.set_active(false);

    // Cameras: the intro shots fly first; then the main camera follows the live virtual
    // camera, and the chase camera is the vehicle controller's own.
    GameObject& cam = w.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 6, -14});
    cam.add_component<Camera>();
    cam.add_component<AudioListener>();
    cam.add_component<Animator>().add_state("intro");
    auto& brain = cam.add_component<CameraBrain>();
    brain.set_enabled(false);  // the opening hands the camera to it
    ui.CameraMain = cam;
    ui.cut_scn_camera1 = shot_camera(w, "IntroCamera1", {-20, 10, -10}, {0, 0, 30}, true);
    ui.cut_scn_camera2 = shot_camera(w, "IntroCamera2", {20, 25, 200}, {0, 0, 120});
    ui.cut_scn_camera3 = shot_camera(w, "IntroCamera3", {6, 3, -8}, {0, 1, 6});
    FinishShots shots{shot_camera(w, "FinishCamera1", {12, 4, 0}, {0, 0, 0}),
                      shot_camera(w, "FinishCamera2", {-12, 8, 20}, {0, 0, 0}),
                      shot_camera(w, "FinishCamera3", {0, 30, -30}, {0, 0, 0})};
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
    show_cam.transform().set_position({60, 40, 200});
    show_cam.add_component<Camera>().depth = 1;
    show_cam.set_active(false);

    // The level manager, and the camera-state rig the finish switches off.
    GameObject& rig = w.create_object("CMstate");
    auto& states = rig.add_component<Animator>();
    states.add_parameter("depth");
    states.add_state("chase");
    states.add_state("stop");
    brain.state_animator = states;
    GameObject& root = w.create_object("GameManagerRoot");
    auto& gm = root.add_component<GameManagerScript>();
    bind_reset_button(hud, root);
    gm.UIController = ui.game_object();
    gm.timerText = hud.timerText;
    gm.timerTickSound = tick;
    gm.Level_clockTime = 90;
    gm.allowTimer = true;
    gm.ResetB = hud.resetButton->game_object();
    gm.chaseCamera = chase;
    gm.ShowCam = show_cam;
    gm.CMstate = rig;
    gm.CarVirtualCamera = virtual_camera("CarVirtualCamera", 20, {0, 3, -8});
    gm.sideposeCamera = virtual_camera("SideposeCamera", 5, {8, 2, 0});
    gm.CompleteVirtualCamera = virtual_camera("CompleteVirtualCamera", 4, {0, 6, 10});
    gm.cameradepth = virtual_camera("CameraDepth", 3, {0, 8, -16});
    gm.cameraHight = virtual_camera("CameraHight", 2, {0, 25, -5});
    gm.CameraBACK = virtual_camera("CameraBACK", 1, {0, 2, 8});

    // The vehicle at the start of the track, at yaw 0: facing down it (world +Z).
    gm.Vehicles = {make_vehicle(w, "Car0", {0, 1.2f, 6}, Quat::identity())};
    chase.target = gm.Vehicles[0]->transform();
    gm.drivers = {Ref<GameObject>(w.create_object("Driver0"))};
    gm.car_lights = {Ref<GameObject>(w.create_object("Car0Lights"))};

    gm.ALLlevels = {build_level_one(w, templates.transform(), gm, shots)};
}

}  // namespace

void register_game_scenes(World& world) {
    world.add_scene("Splash", build_splash);
    world.add_scene("MainMenu", [](World& w, Scene&) { build_main_menu(w); });
    world.add_scene("Gameplay", build_gameplay);
}

}  // namespace sr
