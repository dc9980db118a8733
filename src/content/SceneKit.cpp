/*
 * Builds the ready-made objects that scenes are put together from: track and background pieces,
 * the vehicle, solid blocks and labels. Each maker creates an object in the world, hangs its parts
 * below it and returns it for further changes. Pieces start at their own origin and run along +z
 * to an end point, which is stored on their TrackSegment. The extras of a track piece and the
 * whole vehicle come out switched off, so whoever uses them must activate them.
 */
#include "content/SceneKit.h"

#include "actors/CarRotate.h"
#include "actors/MoveMe.h"
#include "level/CarController.h"
#include "level/DriftDetector.h"
#include "level/checkpoint.h"
#include "level/coinsUpdate.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameLayers.h"
#include "track/TrackSegment.h"

namespace sr {

namespace {
GameObject& child(World& w, Transform& parent, const std::string& name, Vec3 local = {}) {
    GameObject& g = w.create_object(name, &parent);
    g.transform().set_local_position(local);
    return g;
}

BoxCollider& box(GameObject& g, Vec3 size, Vec3 center = {}) {
    auto& c = g.add_component<BoxCollider>();
    c.set_size(size);
    c.set_center(center);
    return c;
}
}  // namespace

// Optional parts that the shape does not ask for leave their fields on the segment unset.
GameObject& make_track_piece(World& w, Transform& holder, const std::string& name,
                             const PieceShape& shape) {
    GameObject& piece = child(w, holder, name);
    TrackSegment& seg = piece.add_component<TrackSegment>();
    seg.nextSegmentDistanceMinMax = shape.gap;
    seg.nextSegmentHeightMinMax = shape.step;

    GameObject& road = child(w, piece.transform(), "Road");
    road.set_layer(GameLayers::kDriveableArea);
    // The top face lies at the piece's own height 0, and a length of 60 covers z 0 to 60.
    box(road, {shape.width, 1, shape.length}, {0, -0.5f, shape.length / 2});
    if (shape.kicker_degrees != 0) {
        // The lip sits just before the exit, tilted up; its top edge ends at the end point.
        GameObject& lip = child(w, piece.transform(), "Kicker", {0, 0, shape.length - 4});
        lip.set_layer(GameLayers::kDriveableArea);
        // The lip turns about the middle of its top face. With length 60 and 10 degrees that is z
        // 56: the front edge, 4 ahead, rises about 0.7 and the back edge sinks as far below the
        // road, so the wheels meet no step.
        lip.transform().set_local_euler_angles({-shape.kicker_degrees, 0, 0});
        box(lip, {shape.width, 0.5f, 8}, {0, -0.25f, 0});
    }
    GameObject& end = child(w, piece.transform(), "EndPoint", {0, 0, shape.length});
    // SetLength takes no argument, so the end point has to be on the segment before the call.
    seg.segmentEndPoint = end.transform();
    seg.SetLength();

    if (shape.checkpoint) {
        GameObject& cp = child(w, piece.transform(), "Checkpoint", {0, 0, shape.length / 2});
        // As wide as the road and standing on it, so a car on the road cannot pass beside it.
        // Being a trigger, it reports the car without stopping it.
        box(cp, {shape.width, 6, 1}, {0, 3, 0}).set_trigger(true);
        auto& gate = cp.add_component<checkpoint>();
        // The sign picks both the side and the field: with width 12, -1 puts PoleA at x -6 and 1
        // puts PoleB at 6.
        for (float side : {-1.0f, 1.0f}) {
            GameObject& pole = child(w, cp.transform(), side < 0 ? "PoleA" : "PoleB",
                                     {side * shape.width / 2, 0, 0});
            auto& mesh = pole.add_component<MeshRenderer>();
            mesh.shape = MeshShape::Cylinder;
            mesh.size = {0.3f, 6, 0.3f};
            // The mesh is centered on its object, so half the height lifts the pole's foot to the
            // road.
            mesh.offset = {0, 3, 0};
            mesh.material.color = Color::from_rgba8(220, 40, 30);
            (side < 0 ? gate.pole_A : gate.pole_B) = mesh;
        }
        // Off by default; the segment keeps the reference through which it can be switched on.
        // Fuel and coins below work the same way.
        cp.set_active(false);
        seg.checkPointObject = cp;
    }
    if (shape.fuel) {
        // Set 3 beyond the middle to stay clear of the checkpoint: with length 60 the gate fills z
        // 29.5 to 30.5 and the fuel 32.5 to 33.5.
        GameObject& fuel = child(w, piece.transform(), "Fuel", {2, 0, shape.length / 2 + 3});
        box(fuel, {1, 4, 1}, {0, 2, 0}).set_trigger(true);
        fuel.set_active(false);
        seg.FuelContainer = fuel;
    }
    if (shape.coins > 0) {
        GameObject& coins = child(w, piece.transform(), "Coins");
        for (int i = 0; i < shape.coins; ++i) {
            // Coins stand at z 4, 8, 12 and so on, the last at 4 times the count. The row stays on
            // the piece only while that is no more than the length, so ten coins need at least 40.
            GameObject& coin = child(w, coins.transform(), "Coin", {0, 1.5f, 4 + i * 4.0f});
            auto& s = coin.add_component<SphereCollider>();
            s.set_radius(1.2f);
            s.set_trigger(true);
            coin.add_component<coinsUpdate>();
            auto& fly = coin.add_component<MoveMe>();  // picked up: it rises and spins away
            fly.translate = fly.rotate = true;
            fly.translation = {0, 6, 0};
            fly.rotation = {0, 720, 0};
            // The mover waits disabled, or the coin would fly off before anyone reached it.
            fly.set_enabled(false);
            coin.add_component<AudioSource>().clip = GameSounds::coin();
            auto& mesh = coin.add_component<MeshRenderer>();
            mesh.shape = MeshShape::Cylinder;
            mesh.size = {1, 0.15f, 1};
            mesh.material.color = Color::from_rgba8(250, 200, 40);
        }
        // Switching the container off hides the whole row at once; the coins themselves stay
        // active below it.
        coins.set_active(false);
        seg.coinsContainer = coins;
    }
    if (shape.bg_reference) {
        // Marks a height relative to this piece, so it moves with the piece when that is laid.
        GameObject& ref =
            child(w, piece.transform(), "BGHeight", {0, shape.bg_reference_height, 0});
        seg.startSegmentBGHeightReference = ref.transform();
    }
    return piece;
}

// Uses the same TrackSegment and end point as a road piece, but with no gap and a height step
// between -4 and 4.
GameObject& make_background_piece(World& w, Transform& holder, const std::string& name,
                                  float length) {
    GameObject& piece = child(w, holder, name);
    TrackSegment& seg = piece.add_component<TrackSegment>();
    seg.nextSegmentDistanceMinMax = {0, 0};
    seg.nextSegmentHeightMinMax = {-4, 4};
    GameObject& hill = child(w, piece.transform(), "Hill", {0, 0, length / 2});
    // The scale follows the length: 100 gives a hill 60 wide, 12 high and 100 long, centered at z
    // 50.
    hill.transform().set_local_scale({length * 0.6f, 12, length});
    GameObject& end = child(w, piece.transform(), "EndPoint", {0, 0, length});
    seg.segmentEndPoint = end.transform();
    seg.SetLength();
    return piece;
}

// The car is returned inactive, which leaves the caller time to finish setting it up before
// switching it on.
GameObject& make_vehicle(World& w, const std::string& name, Vec3 position, Quat rotation,
                         const VehicleShape& shape) {
    GameObject& car = w.create_object(name);
    car.transform().set_position_and_rotation(position, rotation);
    auto& body = car.add_component<Rigidbody>();
    body.set_mass(shape.mass);
    // Low, at the wheels' anchors: higher up, full braking stands the car on its nose.
    body.set_center_of_mass({0, -0.3f, 0});
    // Collider and look are separate children so that hiding the look leaves the car solid.
    GameObject& shell = child(w, car.transform(), "Body");
    box(shell, shape.body_size);
    // What the respawn blinks: the look of the car, not its collider.
    GameObject& look = child(w, car.transform(), "NotDestroyedObjects");
    auto& mesh = look.add_component<MeshRenderer>();
    mesh.size = shape.body_size;
    mesh.material.color = Color::from_rgba8(200, 30, 30);
    auto& controller = car.add_component<CarController>();
    controller.NotDestroyedObjects = look;
    controller.player_input = true;
    // The wheels sit slightly inside the body: one 2 wide and 4 long gives x 0.9 and z 1.4.
    const float x = shape.body_size.x / 2 - 0.1f, z = shape.body_size.z / 2 - 0.6f;
    // Corners, names and the controller's wheel slots share one order, front left, front right,
    // rear left, rear right; change them together.
    const Vec3 corners[4] = {{-x, -0.3f, z}, {x, -0.3f, z}, {-x, -0.3f, -z}, {x, -0.3f, -z}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = child(w, car.transform(), names[i], corners[i]);
        controller.wheels[static_cast<std::size_t>(i)] = wheel.add_component<WheelCollider>();
    }
    car.add_component<CarRotate>();
    car.add_component<DriftDetector>();
    car.set_active(false);
    return car;
}

GameObject& make_child(World& w, Transform& parent, const std::string& name, Vec3 local) {
    return child(w, parent, name, local);
}

// Passing false leaves the collider's trigger setting as it was created.
BoxCollider& add_box(GameObject& g, Vec3 size, Vec3 center, bool trigger) {
    BoxCollider& c = box(g, size, center);
    if (trigger) c.set_trigger(true);
    return c;
}

MeshRenderer& add_mesh(GameObject& g, MeshShape shape, Vec3 size, Color color, Vec3 offset) {
    auto& m = g.add_component<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.offset = offset;
    m.material.color = color;
    return m;
}

// Collider and mesh get the same size and center, so what is seen is what is hit. A height of 2
// with a center at y 1 stands the block on its local position.
GameObject& make_block(World& w, Transform& parent, const std::string& name, Vec3 local, Vec3 size,
                       Color color, Vec3 center) {
    GameObject& g = child(w, parent, name, local);
    add_box(g, size, center);
    add_mesh(g, MeshShape::Box, size, color, center);
    return g;
}

// The object gets its RectTransform first, which holds the anchor and size; the text is added to
// the same object.
Text& make_text(World& w, Transform& parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 size, int font_size) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().place(anchor, size);
    Text& t = g.add_component<Text>();
    t.set_text(text);
    t.set_font_size(font_size);
    return t;
}

}  // namespace sr
