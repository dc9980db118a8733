// The gameplay scene: every level root, the vehicles and drivers, the level manager with its
// cameras, and the HUD.
#include <cmath>

#include "actors/EnemyRadar.h"
#include "actors/HealthScript.h"
#include "actors/PlayerScript.h"
#include "actors/followplane.h"
#include "content/ItemTemplates.h"
#include "content/LevelDressing.h"
#include "content/LevelLoader.h"
#include "content/SceneBuilders.h"
#include "content/SceneKit.h"
#include "content/ScenePresentation.h"
#include "content/TrackPieces.h"
#include "content/VehicleCatalog.h"
#include "fx/ImpactFx.h"
#include "fx/ParticleEffects.h"
#include "fx/WheelEffects.h"
#include "level/GameManagerScript.h"
#include "level/Ghost.h"
#include "level/LevelHud.h"
#include "level/TimeTrial.h"
#include "level/UIController.h"
#include "level/finish.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VehicleCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameLayers.h"
#include "state/PrefsStore.h"
#include "track/TrackGenerator.h"

namespace sr {

namespace {

constexpr float kRadarHeight = 200;  // the radar camera above the vehicle, m

// The radar's markers are for the radar camera alone.
Camera& view_camera(GameObject& g, float depth) {
    auto& cam = g.add_component<Camera>();
    cam.depth = depth;
    cam.set_layer_drawn(GameLayers::kRadar, false);
    cam.set_layer_drawn(GameLayers::kInvisible, false);
    return cam;
}

GameObject& shot_camera(World& w, const char* name, Vec3 at, Vec3 look_at, bool active = false) {
    GameObject& g = w.create_object(name);
    g.transform().set_position(at);
    g.transform().look_at(look_at);
    view_camera(g, 2);
    g.set_active(active);
    return g;
}

// A heading-up inset on the right, between the reset button and the pedals, looking straight down
// on the player's vehicle, drawing nothing but the radar's markers. The rig rides 1000 m above
// the vehicle; its camera hangs 800 m below that, so the markers (up to about 100 m above or
// below the vehicle) stay inside the short draw distance of low quality.
void radar_camera(World& w, GameObject* target) {
    GameObject& g = w.create_object("RadarCamera");
    g.transform().set_euler_angles({90, 0, 0});
    auto& follow = g.add_component<followplane>();
    if (target) follow.planeTarget = *target;
    GameObject& lens = w.create_object("RadarLens", &g.transform());
    lens.transform().set_local_position({0, 0, 1000 - kRadarHeight});  // down the rig's view
    auto& cam = lens.add_component<Camera>();
    cam.depth = 5;
    cam.viewport = {0.86f, 0.50f, 0.125f, 0.222f};
    // Some 300 m either side of the vehicle: the radar's radius.
    cam.field_of_view = 2 * std::atan(300.0f / kRadarHeight) * kRad2Deg;
    cam.near_clip = kRadarHeight - 100;
    cam.far_clip = kRadarHeight + 95;
    cam.clear_flags = CameraClearFlags::SolidColor;
    cam.background = Color::from_rgba8(10, 40, 20);
    cam.culling_mask = 1u << GameLayers::kRadar;
}

// What the health rules show of a vehicle: a dark wreck (the body's look, burnt) that bursts
// into an explosion as it appears and burns under a column of smoke, the smoke of a badly hit
// car, the revival glow, and the wheels gathered under one object so a wreck does not leave
// them standing.
void dress_for_damage(World& w, GameObject& car) {
    auto* health = car.get_component<HealthScript>();
    GameObject* look = health ? health->NotDestroyedObjects.get() : nullptr;
    if (!look) return;
    GameObject& wheels = make_child(w, car.transform(), "Wheels");
    for (const char* name : {"WheelFLModel", "WheelFRModel", "WheelRLModel", "WheelRRModel"})
        if (Transform* model = car.transform().find(name)) model->set_parent(&wheels.transform());
    // The vehicle's own wreck model where it has one; otherwise its look, burnt.
    GameObject* made = health->destroyedObjects.get();
    if (!made) {
        made = &w.instantiate(*look, &car.transform());
        made->set_name("Wreck");
        for (MeshRenderer* mesh : made->get_components_in_children<MeshRenderer>(true)) {
            const Color c = mesh->material.color;
            mesh->material.color = {c.r * 0.18f, c.g * 0.16f, c.b * 0.14f, c.a};
        }
    }
    GameObject& wreck = *made;
    make_particle_effect(w, "Explosion", ParticleEffect::Explosion, &wreck.transform());
    make_particle_effect(w, "Fire", ParticleEffect::Fire, &wreck.transform());
    make_particle_effect(w, "WreckSmoke", ParticleEffect::WreckSmoke, &wreck.transform());
    wreck.set_active(false);
    GameObject& smoke = make_particle_effect(w, "Smoke", ParticleEffect::Smoke, &car.transform());
    smoke.set_active(false);
    GameObject& revival =
        make_particle_effect(w, "Revival", ParticleEffect::Revival, &car.transform());
    revival.set_active(false);
    // A hit sparks, flashes and bangs.
    GameObject& sparks =
        make_particle_effect(w, "ImpactSparks", ParticleEffect::Sparks, &car.transform());
    sparks.transform().set_local_position({0, 0, 1.5f});
    sparks.set_active(false);
    GameObject& flash =
        make_particle_effect(w, "ImpactFlash", ParticleEffect::Flash, &sparks.transform());
    flash.set_active(false);
    add_wheel_effects(w, car);
    auto& bang = car.add_component<AudioSource>();
    bang.clip = GameSounds::impact();
    auto& impact = car.add_component<ImpactFx>();
    impact.sparks = sparks;
    impact.flash = flash;
    impact.sound = bang;
    if (auto* controller = car.get_component<VehicleController>())
        controller->impact_effects.add(Ref<Object>(car), "ImpactFx.Play");
    health->destroyedObjects = wreck;
    health->SmokeParticle = smoke;
    health->PartilcesRevival = revival;
    health->Wheel = wheels;
}

GameObject& build_level_root(World& w, Transform& parent, const LevelData& data,
                             const TrackPieceSet& pieces, const std::vector<Ref<GameObject>>& items,
                             GameObject& radar_marker, Light& sun,
                             const std::vector<Ref<GameObject>>& car_lights) {
    GameObject& level = w.create_object("Level" + std::to_string(data.level), &parent);
    // Tracks run down the vehicles' yaw-0 forward (world +Z) from the origin.
    GameObject& anchor = w.create_object("TrackAnchor", &level.transform());
    auto& gen = level.add_component<TrackGenerator>();
    gen.trackContainers = {Ref<GameObject>(anchor)};
    gen.generateAtStart = true;
    gen.segmentsbeforeEachCheckpoint = data.segmentsbeforeEachCheckpoint;
    gen.predefinedTrackOrders = {data.order};
    gen.startSegments = pieces.starts;
    gen.trackSegments = pieces.middles;
    gen.endSegments = pieces.ends;
    gen.backgroundSegments = pieces.backgrounds;
    auto& dressing = level.add_component<LevelDressing>();
    dressing.level = data.level;
    dressing.makers = items;
    dressing.sun = sun;
    dressing.car_lights = car_lights;
    // The radar tracks the enemies and attackers the dressing stands on the track, around
    // a centre the dressing puts on the player's vehicle, under the radar camera.
    GameObject& centre = w.create_object("RadarCentre", &level.transform());
    auto& radar = centre.add_component<EnemyRadar>();
    radar.radarPrefab = radar_marker;
    radar.switchDistance = 300;
    radar.helpTransform = w.create_object("RadarHelp", &centre.transform()).transform();
    level.set_active(false);
    return level;
}

SkyBox sky(int zr, int zg, int zb, int hr, int hg, int hb) {
    return {Color::from_rgba8(zr, zg, zb), Color::from_rgba8(hr, hg, hb)};
}

// The skies drawn at random for a level follow its time of day, so a night level never
// gets a daylight sky.
std::vector<SkyBox> skies_for(Sky time_of_day) {
    switch (time_of_day) {
        case Sky::Dusk:
            return {sky(70, 60, 120, 250, 150, 90), sky(90, 50, 90, 240, 120, 80),
                    sky(50, 70, 130, 235, 175, 120)};
        case Sky::Night:
            return {sky(4, 6, 18, 20, 26, 48), sky(8, 4, 20, 30, 22, 50),
                    sky(2, 8, 14, 16, 34, 44)};
        case Sky::Day:
        default:
            return {sky(60, 120, 210, 200, 225, 245), sky(40, 150, 230, 215, 235, 250),
                    sky(95, 135, 185, 215, 215, 210)};
    }
}

// The level this scene will show ("LevelNo"); a number past the last level reads as day.
Sky time_of_day_shown(const std::vector<LevelData>& levels) {
    const int n = PrefsStore::GetInt(keys::LevelNo);
    if (n >= 1 && n <= static_cast<int>(levels.size()))
        return levels[static_cast<std::size_t>(n - 1)].sky;
    return Sky::Day;
}

}  // namespace

void build_gameplay_scene(World& w, Scene&) {
    const std::vector<LevelData>& levels = LevelLoader::levels();

    GameObject& templates = w.create_object("Templates");
    templates.set_active(false);
    const TrackPieceSet pieces = build_track_pieces(w, templates.transform());

    GameObject& sun_obj = w.create_object("Sun");
    sun_obj.transform().set_rotation(Quat::euler(50, -30, 0));
    auto& sun = sun_obj.add_component<Light>();
    sun.type = LightType::Directional;

    LevelHud hud = build_level_hud(w);
    UIController& ui = *hud.controller;
    const Sky time_of_day = time_of_day_shown(levels);
    ui.myskybox = sky(70, 140, 225, 205, 230, 250);  // levels 1 and 11: the clear opening sky
    ui.easymodeSkyBox = skies_for(time_of_day);
    // The scene's own sky, kept from level 30 on.
    const SkyBox own = skies_for(time_of_day).front();
    SkySettings::instance().set_sky(own.zenith, own.horizon);

    GameObject& tick = w.create_object("TimerTick");
    auto& tick_sound = tick.add_component<AudioSource>();
    tick_sound.clip = GameSounds::tick();
    tick_sound.loop = true;
    tick_sound.play_on_awake = true;
    tick.set_active(false);

    // Cameras: the main camera follows the live virtual camera; the chase camera is the
    // vehicle controller's own.
    GameObject& cam = w.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 6, -14});
    view_camera(cam, 0);
    cam.add_component<AudioListener>();
    cam.add_component<Animator>().add_state("intro");
    auto& brain = cam.add_component<CameraBrain>();
    brain.set_enabled(false);  // the opening hands the camera to it
    ui.CameraMain = cam;
    ui.cut_scn_camera1 = shot_camera(w, "IntroCamera1", {-20, 10, -10}, {0, 0, 30}, true);
    ui.cut_scn_camera2 = shot_camera(w, "IntroCamera2", {20, 25, 200}, {0, 0, 120});
    ui.cut_scn_camera3 = shot_camera(w, "IntroCamera3", {6, 3, -8}, {0, 1, 6});
    // The finish line that is reached places them around itself, looking at the car.
    GameObject& finish1 = shot_camera(w, "FinishCamera1", {}, {0, 0, 1});
    GameObject& finish2 = shot_camera(w, "FinishCamera2", {}, {0, 0, 1});
    GameObject& finish3 = shot_camera(w, "FinishCamera3", {}, {0, 0, 1});
    GameObject& rig = w.create_object("VirtualCameras");
    auto virtual_camera = [&](const char* name, int priority, Vec3 offset) -> VirtualCamera& {
        GameObject& g = w.create_object(name, &rig.transform());
        auto& vc = g.add_component<VirtualCamera>();
        vc.priority = priority;
        vc.follow_offset = offset;
        // Steady on the car at any speed, clear of the track, a little wider when fast.
        vc.follow_frequency = 3.5f;
        vc.keep_clear = true;
        vc.speed_field_of_view = 8;
        g.add_component<CameraNoise>();
        return vc;
    };
    GameObject& chase_obj = w.create_object("ChaseCamera");
    auto& chase = chase_obj.add_component<VehicleCamera>();
    chase_obj.set_active(false);
    GameObject& show_cam = w.create_object("ShowCam");
    show_cam.transform().set_position({60, 40, 200});
    view_camera(show_cam, 1);
    show_cam.set_active(false);

    // The camera-state rig: its animator's states pick the live virtual camera.
    GameObject& cm_state = w.create_object("CMstate");
    auto& states = cm_state.add_component<Animator>();
    states.add_parameter("depth");
    states.add_state("chase");
    states.add_state("stop");
    brain.state_animator = states;
    // The virtual cameras belong to the rig: the finish switches them off with it.
    rig.transform().set_parent(&cm_state.transform(), false);

    GameObject& root = w.create_object("GameManagerRoot");
    auto& gm = root.add_component<GameManagerScript>();
    auto& trial = root.add_component<TimeTrial>();
    trial.ui = ui;
    trial.gm = gm;
    auto& ghost = w.create_object("Ghost").add_component<Ghost>();
    ghost.trial = trial;
    ghost.camera = ui.CameraMain;
    for (const LevelData& data : levels)
        trial.medal_table.push_back(
            data.medals ? std::optional<MedalTimes>(
                              MedalTimes{static_cast<int>(std::lround(data.medals->gold * 1000)),
                                         static_cast<int>(std::lround(data.medals->silver * 1000)),
                                         static_cast<int>(std::lround(data.medals->bronze * 1000))})
                        : std::nullopt);
    bind_reset_button(hud, root);
    gm.UIController = ui.game_object();
    gm.timerText = hud.timerText;
    gm.ResetB = hud.resetButton->game_object();
    gm.timerTickSound = tick;
    gm.chaseCamera = chase;
    gm.ShowCam = show_cam;
    gm.CMstate = cm_state;
    gm.CarVirtualCamera = virtual_camera("CarVirtualCamera", 20, {0, 3, -8});
    gm.sideposeCamera = virtual_camera("SideposeCamera", 5, {8, 2, 0});
    gm.CompleteVirtualCamera = virtual_camera("CompleteVirtualCamera", 4, {0, 6, 10});
    gm.cameradepth = virtual_camera("CameraDepth", 3, {0, 8, -16});
    gm.cameraHight = virtual_camera("CameraHight", 2, {0, 25, -5});
    gm.CameraBACK = virtual_camera("CameraBACK", 1, {0, 2, 8});

    // Every vehicle stands at rest on the start piece, facing down the track.
    GameObject& vehicles = w.create_object("Vehicles");
    for (int i = 0; i < kVehicleCount; ++i) {
        const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(i)];
        GameObject& car =
            make_vehicle(w, &vehicles.transform(), tuning, i,
                         {0, vehicle_rest_height(tuning), kStartSpawnZ}, Quat::identity());
        gm.Vehicles.emplace_back(car);
        dress_for_damage(w, car);
        if (auto* player = car.get_component<PlayerScript>()) {
            player->gm = gm;
            player->uic = ui;
        }
        GameObject& blip = make_child(w, car.transform(), "RadarBlip");
        blip.set_layer(GameLayers::kRadar);
        add_mesh(blip, MeshShape::Sphere, {30, 30, 30}, Color::white()).material.unlit = true;
        GameObject& lights = make_car_lights(w, car, tuning);
        lights.set_active(false);
        gm.car_lights.emplace_back(lights);
    }
    const int selected = PrefsStore::GetInt(keys::SelectedCar);
    GameObject* chosen = selected >= 0 && selected < kVehicleCount
                             ? gm.Vehicles[static_cast<std::size_t>(selected)].get()
                             : nullptr;
    if (chosen) chase.target = chosen->transform();
    if (chosen) ghost.car = *chosen;
    if (selected >= 0 && selected < kVehicleCount) {
        const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(selected)];
        ghost.use_look(build_ghost_look(w, ghost.transform(), tuning, selected,
                                        wheel_placement(tuning)));
    }
    radar_camera(w, chosen);
    GameObject& drivers = w.create_object("Drivers");
    for (int i = 0; i < kDriverCount; ++i)
        gm.drivers.emplace_back(make_driver(w, &drivers.transform(), i));

    // The finish lines of the end pieces start the level manager's completion.
    for (const Ref<GameObject>& end : pieces.ends)
        if (Transform* line = end->transform().find("Finish")) {
            auto& fin = line->game_object().add_component<finish>();
            fin.gm = gm;
            fin.cut_scn_camera1 = finish1;
            fin.cut_scn_camera2 = finish2;
            fin.cut_scn_camera3 = finish3;
        }

    add_gameplay_presentation(w, ui, gm, cam, show_cam);

    const std::vector<Ref<GameObject>> items =
        build_item_templates(w, templates.transform(),
                             {.level_manager = root,
                              .chase_camera = gm.CarVirtualCamera->game_object(),
                              .mid_brief = ui.MideBriefPanel,
                              .parking_fill = hud.parkingFill,
                              .wrong_runway = hud.wrongRunway,
                              .controller = ui.game_object()});

    GameObject& marker = make_child(w, templates.transform(), "RadarMarker");
    marker.set_layer(GameLayers::kRadar);
    add_mesh(marker, MeshShape::Sphere, {45, 45, 45}, Color::from_rgba8(255, 40, 40))
        .material.unlit = true;

    GameObject& all_levels = w.create_object("Levels");
    for (const LevelData& data : levels)
        gm.ALLlevels.emplace_back(build_level_root(w, all_levels.transform(), data, pieces, items,
                                                   marker, sun, gm.car_lights));
}

}  // namespace sr
