#include "content/ItemTemplates.h"
#include "state/GameLayers.h"

#include "actors/EnemyDamage.h"
#include "actors/EnemyDriver.h"
#include "actors/HPScript.h"
#include "actors/HealthScript.h"
#include "actors/MoveMe.h"
#include "actors/PlaneCollisions.h"
#include "actors/attackontruck.h"
#include "actors/bombexplosionscript.h"
#include "actors/flash.h"
#include "actors/helcopterlanding.h"
#include "actors/transmove.h"
#include "content/LevelData.h"
#include "content/SceneKit.h"
#include "content/TrackPieces.h"
#include "fx/PArtscript.h"
#include "fx/ParticleEffects.h"
#include "level/Enterance.h"
#include "level/Give.h"
#include "level/cameraChangeState.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/camera/Camera.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TweenRotation.h"

namespace sr {

namespace {

GameObject& root(World& w, Transform& holder, ItemKind kind) {
    return make_child(w, holder, std::string("Item ") + item_kind_name(kind));
}

GameObject& enemy(World& w, Transform& holder, const ItemContext& c) {
    GameObject& g = root(w, holder, ItemKind::Enemy);
    g.set_tag("Enemy");
    // A car of its own on four wheels, driven at the player by the AI driver.
    // Laid with its origin on the road: everything stands at the car's rest height.
    constexpr float kMass = 900, kRest = 0.9f, kAnchorY = kRest - 0.3f;
    const Vec3 size{1.9f, 0.9f, 4.2f};
    auto& body_rb = g.add_component<Rigidbody>();
    body_rb.set_mass(kMass);
    body_rb.set_center_of_mass({0, kAnchorY, 0});
    // Its death switches the "Collider" child off: the wreck no longer blocks the road.
    add_box(make_child(w, g.transform(), "Collider"), size, {0, kRest, 0});
    auto& body = add_mesh(g, MeshShape::Box, size, Color::from_rgba8(120, 20, 20), {0, kRest, 0});
    auto& controller = g.add_component<VehicleController>();
    controller.engine_torque = 2600;
    controller.top_speed = 110;
    const float x = size.x / 2 - 0.1f, z = size.z / 2 - 0.6f;
    const Vec3 corners[4] = {
        {-x, kAnchorY, z}, {x, kAnchorY, z}, {-x, kAnchorY, -z}, {x, kAnchorY, -z}};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = make_child(w, g.transform(), "Wheel" + std::to_string(i), corners[i]);
        auto& wc = wheel.add_component<WheelCollider>();
        wc.spring = 35000 * kMass / 800;
        wc.damper = 4500 * kMass / 800;
        // It rolls on the road alone: a wheel resting on the player's car would launch both.
        wc.layer_mask = 1u << GameLayers::kDriveableArea;
        controller.wheels[static_cast<std::size_t>(i)] = wc;
        GameObject& model = make_child(w, g.transform(), "WheelModel" + std::to_string(i),
                                       corners[i] - Vec3{0, wc.suspension_distance, 0});
        add_mesh(model, MeshShape::Cylinder, {wc.radius * 2, 0.3f, wc.radius * 2},
                 Color::from_rgba8(25, 25, 25));
        controller.wheel_models[static_cast<std::size_t>(i)] = model.transform();
    }
    // Two rams at speed wreck it.
    auto& health = g.add_component<HealthScript>();
    health.startingHealth = 30;
    g.add_component<EnemyDamage>().deformableMeshFilters = {Ref<MeshRenderer>(body)};
    g.add_component<EnemyDriver>();
    GameObject& smoke = make_particle_effect(w, "Smoke", ParticleEffect::Smoke, &g.transform());
    smoke.set_active(false);
    health.SmokeParticle = smoke;
    // A small bar over the car, across it: its local z (turned sideways) shows the health.
    GameObject& bar = make_child(w, g.transform(), "HealthBar", {0, kRest + 1.6f, 0});
    bar.transform().set_local_rotation(Quat::euler(0, 90, 0));
    add_mesh(bar, MeshShape::Box, {0.25f, 0.25f, 2.2f}, Color::from_rgba8(230, 40, 30))
        .material.unlit = true;
    health.HealthBar = bar;
    // Its wreck is told on the HUD.
    if (c.controller) health.ThisKilled.add(Ref<Object>(*c.controller), "UIController.EnemyKilled");
    GameObject& marker = make_child(w, g.transform(), "RadarMarker", {0, 20, 0});
    marker.set_layer(GameLayers::kRadar);
    add_mesh(marker, MeshShape::Sphere, {3, 3, 3}, Color::from_rgba8(255, 0, 0)).material.unlit =
        true;
    return g;
}

GameObject& pickup(World& w, Transform& holder, ItemKind kind, const char* tag, Color color) {
    GameObject& g = root(w, holder, kind);
    g.set_tag(tag);
    add_box(g, {3, 4, 3}, {0, 2, 0}, true);
    add_mesh(g, MeshShape::Box, {1, 1, 1}, color, {0, 1.2f, 0}).material.unlit = true;
    g.add_component<AudioSource>().clip = AudioClip::tone("pickup", 990, 0.15f);
    auto& spin = g.add_component<MoveMe>();
    spin.rotate = true;
    spin.rotation = {0, 90, 0};
    return g;
}

GameObject& explosive(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Explosive);
    g.set_tag("Explosive");
    // A trigger, not a solid: a car that drives into it after a checkpoint is put back there
    // (the health rules' trigger branch); before one it is wrecked.
    add_box(g, {1.2f, 1.6f, 1.2f}, {0, 0.8f, 0}, true);
    add_mesh(g, MeshShape::Cylinder, {1.2f, 1.6f, 1.2f}, Color::from_rgba8(200, 30, 30),
             {0, 0.8f, 0});
    // Sparks and flames when the car drives into its halo.
    GameObject& halo = make_child(w, g.transform(), "Sparks");
    halo.set_tag("ParticlesTag");
    add_box(halo, {4, 3, 4}, {0, 1.5f, 0}, true);
    auto& fx = halo.add_component<PArtscript>();
    GameObject& sparks =
        make_particle_effect(w, "SparkFx", ParticleEffect::Sparks, &halo.transform());
    GameObject& flame = make_particle_effect(w, "FlameFx", ParticleEffect::Fire, &halo.transform());
    sparks.set_active(false);
    flame.set_active(false);
    fx.sparkpart = {Ref<GameObject>(sparks)};
    fx.fire_flame = {Ref<GameObject>(flame)};
    fx.set_enabled(false);
    return g;
}

GameObject& mover(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Mover);
    g.set_tag("Hardles");
    add_box(g, {1.5f, 1.5f, 1.5f}, {0, 0.75f, 0});
    add_mesh(g, MeshShape::Box, {1.5f, 1.5f, 1.5f}, Color::from_rgba8(250, 210, 0), {0, 0.75f, 0});
    g.add_component<Rigidbody>().set_kinematic(true);
    // To and fro along the roadside, never into the lane the car drives.
    auto& move = g.add_component<MoveMe>();
    move.translate = true;
    move.translation = {0, 0, 3};
    move.rotate = true;
    move.rotation = {0, 45, 0};
    return g;
}

GameObject& gate(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Gate);
    for (float side : {-1.0f, 1.0f})
        make_block(w, g.transform(), side < 0 ? "PostL" : "PostR", {side * 6.5f, 0, 0},
                   {0.8f, 6, 0.8f}, Color::from_rgba8(90, 90, 100), {0, 3, 0});
    GameObject& sensor = make_child(w, g.transform(), "Sensor", {0, 0, -15});
    add_box(sensor, {14, 8, 30}, {0, 4, 0}, true);
    auto& gate = sensor.add_component<Enterance>();
    for (float side : {-1.0f, 1.0f}) {
        // A leaf that swings up out of the way, hinged at its post.
        GameObject& leaf =
            make_child(w, g.transform(), side < 0 ? "LeafL" : "LeafR", {side * 6.5f, 5.5f, 0});
        add_mesh(leaf, MeshShape::Box, {6, 0.4f, 0.3f}, Color::from_rgba8(230, 200, 40),
                 {-side * 3, 0, 0});
        auto& swing = leaf.add_component<TweenRotation>();
        swing.from = {0, 0, 0};
        swing.to = {0, 0, side * 80};
        swing.duration = 0.6f;
        swing.set_enabled(false);  // the gate plays it
        gate.enterancegate.emplace_back(leaf);
    }
    return g;
}

// The attacker stands well off the road and sets fires on the ground below.
GameObject& attacker(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Attacker);
    g.set_tag("Enemy");
    GameObject& body = make_child(w, g.transform(), "Truck", {30, 0, 0});
    add_mesh(body, MeshShape::Box, {3, 2, 6}, Color::from_rgba8(90, 60, 40), {0, 1, 0});
    GameObject& turret = make_child(w, body.transform(), "Turret", {0, 2.5f, 0});
    turret.transform().set_local_rotation(Quat::euler(35, 0, 0));  // aimed down at the ground
    add_mesh(turret, MeshShape::Cylinder, {0.4f, 0.4f, 3}, Color::from_rgba8(40, 40, 40));
    GameObject& fire = make_particle_effect(w, "BonFire", ParticleEffect::Fire, &g.transform());
    fire.set_active(false);
    auto& a = body.add_component<attackontruck>();
    a.BigRigObj = turret;
    a.BonFire = fire;
    return g;
}

// The airfield. Where the item stands, a briefing gate spans the road; the runway and its
// overrun (the wrong runway) are laid by the dressing on the end piece in place of the
// finish, and "PlaneSettings" holds the plane fitting the dressing gives the player's
// vehicle, which is the plane of the level.
GameObject& plane(World& w, Transform& holder, const ItemContext& c) {
    GameObject& g = root(w, holder, ItemKind::Plane);
    GameObject& brief = make_child(w, g.transform(), "BriefPoint");
    brief.set_tag("briefpoint");
    add_box(brief, {14, 24, 2}, {0, 2, 0}, true);  // down to the road of a ramp down, too
    for (float side : {-1.0f, 1.0f}) {
        GameObject& mast =
            make_child(w, brief.transform(), side < 0 ? "MastL" : "MastR", {side * 8, 0, 0});
        add_mesh(mast, MeshShape::Cylinder, {0.4f, 8, 0.4f}, Color::from_rgba8(230, 230, 235),
                 {0, 4, 0});
        GameObject& sock = make_child(w, mast.transform(), "Windsock", {0, 7.5f, 0.8f});
        add_mesh(sock, MeshShape::Cylinder, {0.5f, 0.5f, 1.6f}, Color::from_rgba8(250, 120, 20));
    }

    const Color marker_red = Color::from_rgba8(255, 60, 40);
    const Color marker_green = Color::from_rgba8(60, 255, 90);
    auto marker = [&](Transform& parent, const char* name, Color color) -> GameObject& {
        GameObject& m = make_child(w, parent, name, {0, 2, 0});
        m.set_layer(GameLayers::kRadar);
        add_mesh(m, MeshShape::Sphere, {24, 24, 24}, color).material.unlit = true;
        return m;
    };
    // The parking switches the runway's trigger off; the strip it lies on stays.
    GameObject& strip = make_child(w, g.transform(), "Airstrip");
    add_mesh(strip, MeshShape::Plane, {13, 0.02f, 56}, Color::from_rgba8(120, 124, 130),
             {0, 0.03f, 0});
    for (int i = 0; i < 5; ++i) {
        GameObject& dash = make_child(w, strip.transform(), "Dash", {0, 0.05f, -22.0f + 11 * i});
        add_mesh(dash, MeshShape::Plane, {0.5f, 0.02f, 5}, Color::white());
    }
    GameObject& runway = make_child(w, strip.transform(), "Runway");
    runway.set_tag("Runway");
    add_box(runway, {14, 6, 56}, {0, 3, 0}, true);
    marker(strip.transform(), "RunwayMarker", marker_green).set_active(false);
    GameObject& overrun = make_child(w, g.transform(), "FalseRunway");
    overrun.set_tag("FalseRunway");
    add_box(overrun, {14, 6, 26}, {0, 3, 0}, true);
    add_mesh(overrun, MeshShape::Plane, {13, 0.02f, 26}, Color::from_rgba8(150, 40, 36),
             {0, 0.03f, 0});
    marker(overrun.transform(), "FalseMarker", marker_red);

    // The fitting: wings and a fin on the vehicle's roof, the crash's fireball.
    GameObject& fit = make_child(w, g.transform(), "PlaneFit");
    const Color wing = Color::from_rgba8(225, 228, 235);
    add_mesh(make_child(w, fit.transform(), "Wings", {0, 1.05f, 0.1f}), MeshShape::Box,
             {5.2f, 0.1f, 1.3f}, wing);
    add_mesh(make_child(w, fit.transform(), "Tailplane", {0, 1.0f, -1.9f}), MeshShape::Box,
             {2.0f, 0.08f, 0.6f}, wing);
    add_mesh(make_child(w, fit.transform(), "Fin", {0, 1.45f, -1.9f}), MeshShape::Box,
             {0.1f, 0.9f, 0.7f}, Color::from_rgba8(200, 40, 40));
    GameObject& boom =
        make_particle_effect(w, "PlaneExplosion", ParticleEffect::Explosion, &fit.transform());
    boom.set_active(false);
    GameObject& settings = make_child(w, g.transform(), "PlaneSettings");
    settings.set_active(false);  // a holder: the dressing copies it onto the vehicle
    auto& pc = settings.add_component<PlaneCollisions>();
    pc.explosionParticle = boom;
    pc.explosionSound = GameSounds::explosion();
    pc.parkingSplash = c.parking_fill;
    pc.MidBriefPanel = c.mid_brief;
    pc.LFailWrong = c.wrong_runway;
    pc.MCamera = c.chase_camera;
    return g;
}

// The helicopter that flies the player's vehicle in across the start piece and lets it go
// over the pad; the dressing hangs the vehicle under it and lifts the whole flight to the
// vehicle's height. It comes in from the right of the road, where the first intro shot sees
// it; waypoint 0 lies past the pad on the same line, off the road; waypoint 1 is the way
// home.
GameObject& helicopter(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Helicopter);
    const float z = kStartSpawnZ;
    GameObject& heli = make_child(w, g.transform(), "Helicopter", {kHeliRun, 0, z});
    heli.add_component<Rigidbody>().set_kinematic(true);
    GameObject& body = make_child(w, heli.transform(), "HeliBody");
    body.set_tag("helicopter");
    add_box(body, {3, 3, 9});
    add_mesh(body, MeshShape::Box, {3, 3, 9}, Color::from_rgba8(60, 80, 60));
    add_mesh(make_child(w, body.transform(), "Tail", {0, 0.6f, -7}), MeshShape::Box,
             {0.6f, 0.8f, 6}, Color::from_rgba8(60, 80, 60));
    GameObject& rotor = make_child(w, heli.transform(), "Rotor", {0, 1.8f, 0});
    add_mesh(rotor, MeshShape::Box, {12, 0.1f, 0.5f}, Color::from_rgba8(30, 30, 30));
    auto& spin = rotor.add_component<MoveMe>();
    spin.rotate = true;
    spin.rotation = {0, 900, 0};
    add_mesh(make_child(w, heli.transform(), "Cable", {0, -kHeliHang / 2, 0}), MeshShape::Cylinder,
             {0.08f, kHeliHang - 1.5f, 0.08f}, Color::from_rgba8(20, 20, 20));
    auto& mover = heli.add_component<transmove>();
    mover.speed = 20;  // over the pad some 6.5 s in, before the intro ends
    GameObject& wp0 = make_child(w, g.transform(), "Waypoint0", {-90, 0, z});
    GameObject& wp1 = make_child(w, g.transform(), "Waypoint1", {-260, 140, z + 220});
    mover.Target = {Ref<GameObject>(wp0), Ref<GameObject>(wp1)};
    // The pad's volume sits at flying height, its near face where the helicopter's nose is
    // when the vehicle hangs over the spawn point.
    GameObject& pad = make_child(w, g.transform(), "HeliPad", {-(4.5f + 2), 0, z});
    add_box(pad, {4, 6, 10}, {}, true);
    pad.add_component<Animator>().add_state("land");
    pad.add_component<helcopterlanding>();
    GameObject& mark = make_child(w, pad.transform(), "PadMark", {4.5f + 2, 0, 0});
    add_mesh(mark, MeshShape::Cylinder, {6, 0.02f, 6}, Color::from_rgba8(240, 200, 30));
    return g;
}

// Drops a crate by the roadside now and then while the player is near.
GameObject& spawner(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Spawner);
    GameObject& crate = make_child(w, g.transform(), "Crate");
    crate.set_tag("Props");
    add_box(crate, {1, 1, 1});
    add_mesh(crate, MeshShape::Box, {1, 1, 1}, Color::from_rgba8(150, 100, 50));
    crate.add_component<Rigidbody>().set_mass(20);
    crate.set_active(false);
    GameObject& drop = make_child(w, g.transform(), "Dropper", {9, 6, 0});
    auto& f = drop.add_component<flash>();
    f.SpawnObject = crate;
    f.spawntime = 3;
    f.distancetospawn = 60;
    return g;
}

GameObject& street_light(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::StreetLight);
    g.set_layer(GameLayers::kStreetLight);
    // A pole with an arm reaching over the road (+x) and a glowing head on its end; the light
    // hangs under the head, so it lights the lane rather than the verge.
    const Color metal = Color::from_rgba8(60, 60, 64);
    add_mesh(g, MeshShape::Cylinder, {0.3f, 8, 0.3f}, metal, {0, 4, 0});
    add_mesh(g, MeshShape::Box, {2.6f, 0.18f, 0.18f}, metal, {1.2f, 7.9f, 0});
    GameObject& lamp = make_child(w, g.transform(), "Lamp", {2.3f, 7.6f, 0});
    lamp.set_layer(GameLayers::kStreetLight);
    MeshRenderer& head =
        add_mesh(lamp, MeshShape::Box, {0.9f, 0.25f, 0.45f}, Color::from_rgba8(255, 236, 190));
    head.material.unlit = true;
    head.cast_shadows = false;
    auto& l = lamp.add_component<Light>();
    l.type = LightType::Point;
    l.range = 25;
    l.intensity = 1.5f;
    l.color = Color::from_rgba8(255, 220, 160);
    return g;
}

}  // namespace

// The far camera while the car crosses the piece, the chase camera again after it.
GameObject& camera_trigger(World& w, Transform& holder, GameObject& level_manager) {
    GameObject& g = root(w, holder, ItemKind::CameraTrigger);
    const float at[2] = {0, 30};
    for (int i = 0; i < 2; ++i) {
        GameObject& t = make_child(w, g.transform(), i == 0 ? "Far" : "Near", {0, 0, at[i]});
        add_box(t, {14, 8, 2}, {0, 4, 0}, true);
        t.add_component<cameraChangeState>().onPlayerEnter.add(
            Ref<Object>(level_manager), "GameManagerScript.CameraOnDepth", i == 0);
    }
    return g;
}

std::vector<Ref<GameObject>> build_item_templates(World& w, Transform& holder,
                                                  const ItemContext& context) {
    GameObject& level_manager = context.level_manager;
    std::vector<Ref<GameObject>> out(static_cast<std::size_t>(ItemKind::StreetLight) + 1);
    auto put = [&](ItemKind k, GameObject& g) { out[static_cast<std::size_t>(k)] = g; };
    put(ItemKind::Enemy, enemy(w, holder, context));
    put(ItemKind::Attacker, attacker(w, holder));
    put(ItemKind::Plane, plane(w, holder, context));
    put(ItemKind::Helicopter, helicopter(w, holder));
    // No rope: its links are laid at a height that scales with the world height of its hang
    // point, so on a track they came out sparse and under the road. Levels' rope items lay
    // nothing.
    put(ItemKind::Mover, mover(w, holder));
    put(ItemKind::Spawner, spawner(w, holder));
    put(ItemKind::Explosive, explosive(w, holder));
    put(ItemKind::Health,
        pickup(w, holder, ItemKind::Health, "Health", Color::from_rgba8(240, 40, 60)));
    put(ItemKind::Gate, gate(w, holder));
    put(ItemKind::CameraTrigger, camera_trigger(w, holder, level_manager));
    GameObject& extra =
        pickup(w, holder, ItemKind::ExtraTime, "Untagged", Color::from_rgba8(40, 200, 240));
    extra.add_component<Give>().OnTrg.add(Ref<Object>(level_manager),
                                          "GameManagerScript.UpdateTime", 15.0f);
    put(ItemKind::ExtraTime, extra);
    put(ItemKind::StreetLight, street_light(w, holder));
    return out;
}

}  // namespace sr
