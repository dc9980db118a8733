// The free-ride stunt arena, loaded by name from the menu: ramps, a loop of ramps around the
// floor and a quarter-pipe, no clock.
#include <cmath>

#include "actors/CoinsGenerator.h"
#include "actors/PlayerWheel.h"
#include "content/SceneBuilders.h"
#include "content/SceneKit.h"
#include "content/ScenePresentation.h"
#include "content/TrackPieces.h"
#include "content/VehicleCatalog.h"
#include "fx/WheelEffects.h"
#include "level/GameManagerScript.h"
#include "menu/ArenaMenu.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VehicleCamera.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Light.h"
#include "state/GameLayers.h"
#include "state/PrefsStore.h"
#include "track/TrackGenerator.h"

namespace sr {

namespace {
const Color kFloor = Color::from_rgba8(90, 95, 105);
const Color kRampColour = Color::from_rgba8(220, 110, 40);

// A ramp whose top rises from the floor at `at` to `height` over `length`, facing `yaw`.
GameObject& ramp(World& w, Transform& parent, const std::string& name, Vec3 at, float yaw,
                 float length, float height, float width) {
    GameObject& holder = make_child(w, parent, name, at);
    holder.transform().set_local_rotation(Quat::euler(0, yaw, 0));
    const float len = std::sqrt(length * length + height * height);
    const Vec3 dir{0, height / len, length / len};
    const Vec3 normal{0, dir.z, -dir.y};
    GameObject& slab =
        make_child(w, holder.transform(), "Slab", Vec3{0, height / 2, length / 2} - normal * 0.5f);
    slab.transform().set_local_rotation(Quat::look_rotation(dir, normal));
    slab.set_layer(GameLayers::kDriveableArea);
    add_box(slab, {width, 1, len});
    add_mesh(slab, MeshShape::Box, {width, 1, len}, kRampColour);
    return holder;
}
}  // namespace

void build_stunt_scene(World& w, Scene&) {
    GameObject& sun_obj = w.create_object("Sun");
    sun_obj.transform().set_rotation(Quat::euler(50, -30, 0));
    sun_obj.add_component<Light>().type = LightType::Directional;

    GameObject& arena = w.create_object("StuntArena");
    GameObject& floor =
        make_block(w, arena.transform(), "Floor", {0, 0, 0}, {400, 2, 400}, kFloor, {0, -1, 0});
    floor.set_layer(GameLayers::kDriveableArea);
    floor.set_tag("Terrain");
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 90;
        const Vec3 out{std::sin(a * 3.14159265f / 180) * 199, 0,
                       std::cos(a * 3.14159265f / 180) * 199};
        GameObject& wall = make_block(w, arena.transform(), "Wall" + std::to_string(i), out,
                                      {400, 6, 2}, Color::white(), {0, 3, 0});
        wall.transform().set_local_rotation(Quat::euler(0, a, 0));
    }
    // Ramps of rising size in a row, and a loop of ramps around the middle of the floor.
    for (int i = 0; i < 4; ++i)
        ramp(w, arena.transform(), "Ramp" + std::to_string(i + 1),
             {-60 + 40.0f * static_cast<float>(i), 0, 60}, 0, 16, 1.5f + static_cast<float>(i), 10);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45;
        const float r = 70, rad = a * 3.14159265f / 180;
        ramp(w, arena.transform(), "LoopRamp" + std::to_string(i + 1),
             {std::sin(rad) * r, 0, std::cos(rad) * r - 40}, a + 90, 14, 2.5f, 8);
    }
    // The quarter-pipe: slabs ever steeper toward the far wall.
    GameObject& pipe = make_child(w, arena.transform(), "QuarterPipe", {0, 0, 150});
    float y = 0, z = 0;
    for (int i = 0; i < 6; ++i) {
        const float angle = 12.0f + 14.0f * static_cast<float>(i);
        const float step = 4;
        const float dz = step * std::cos(angle * 3.14159265f / 180);
        const float dy = step * std::sin(angle * 3.14159265f / 180);
        ramp(w, pipe.transform(), "Arc" + std::to_string(i + 1), {0, y, z}, 0, dz, dy, 30);
        y += dy;
        z += dz;
    }

    GameObject& cam = w.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    auto& chase = cam.add_component<VehicleCamera>();

    const int selected = PrefsStore::GetInt(keys::SelectedCar);
    const VehicleSpec& tuning = vehicle_specs()[static_cast<std::size_t>(
        selected >= 0 && selected < kVehicleCount ? selected : 0)];
    GameObject& car = make_vehicle(w, nullptr, tuning, selected,
                                   {0, vehicle_rest_height(tuning), -20}, Quat::identity());
    // No level manager here to shake cameras for: the wheels keep their landings to themselves.
    for (PlayerWheel* wheel : car.get_components_in_children<PlayerWheel>(true))
        wheel->playerScript = {};
    add_wheel_effects(w, car);
    car.set_tag("Player");
    car.set_active(true);
    chase.target = car.transform();
    add_stunt_presentation(w, arena);
    build_arena_overlay(w);
}

// The authoring tools: a generator with every template, laying a bench track under a camera
// to fly, and the coin tool's marker on it to drag with the mouse.
void build_authoring_scene(World& w, Scene&) {
    GameObject& sun_obj = w.create_object("Sun");
    sun_obj.transform().set_rotation(Quat::euler(50, -30, 0));
    sun_obj.add_component<Light>().type = LightType::Directional;
    GameObject& templates = w.create_object("Templates");
    templates.set_active(false);
    const TrackPieceSet pieces = build_track_pieces(w, templates.transform());
    GameObject& bench = w.create_object("TrackBench");
    GameObject& anchor = w.create_object("TrackAnchor", &bench.transform());
    auto& gen = bench.add_component<TrackGenerator>();
    gen.trackContainers = {Ref<GameObject>(anchor)};
    gen.generateAtStart = true;
    gen.startSegments = pieces.starts;
    gen.trackSegments = pieces.middles;
    gen.trackSegmentsBonus = pieces.middles;
    gen.endSegments = pieces.ends;
    gen.backgroundSegments = pieces.backgrounds;
    gen.predefinedTrackOrders = {"1,1,2,3,4,5,1"};
    gen.predefinedBonusTrackOrders = {"1,3,3,3,1"};
    GameObject& cam = w.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 18, -12});
    cam.transform().look_at({0, 0, 30});
    cam.add_component<Camera>();
    // The coin layout tool: a marker on the bench's start to drag, dropping rows of the
    // track's coin where it stands.
    GameObject& tool = w.create_object("CoinsTool");
    tool.transform().set_position({0, 1, 20});
    add_box(tool, {3, 2, 3});
    add_mesh(tool, MeshShape::Box, {3, 2, 3}, Color::from_rgba8(250, 210, 0)).material.unlit = true;
    // The mouse picks what the main camera sees under it, so the marker can be dragged.
    w.service_or_add<Input>().set_picker([](Vec2 screen) -> GameObject* {
        const Camera* view = Camera::main();
        if (!view) return nullptr;
        const ScreenRay ray = view->screen_point_to_ray(screen);
        RaycastHit hit;
        if (!Physics::raycast({.origin = ray.origin, .direction = ray.direction}, hit))
            return nullptr;
        const Collider* c = hit.collider.get();
        return c ? &c->game_object() : nullptr;
    });
    auto& coins = tool.add_component<CoinsGenerator>();
    coins.Track = bench;
    coins.Coin = pieces.coin;
    coins.CoinsContainer = w.create_object("LaidCoins");
}

}  // namespace sr
