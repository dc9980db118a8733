#include "state/GameLayers.h"
#include "content/TrackPieces.h"

#include <algorithm>
#include <cmath>

#include "content/SceneKit.h"
#include "fx/PlayAnimationScript.h"
#include "fx/activtween.h"
#include "level/checkpoint.h"
#include "level/coinsUpdate.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TweenPosition.h"
#include "track/TrackSegment.h"

namespace sr {

namespace {

// The shape decides the road slabs in lay_road and also the height formulas for pickups in
// make_piece. A new value has to be handled in both, since those formulas fall back to height 0.
enum class Shape { Flat, RampUp, Kicker, RampDown };

// The tables below fill this with designated initialisers, which must follow the declaration order
// of the fields; whatever a row leaves out keeps the default given here.
struct PieceSpec {
    const char* name;
    const char* kind;
    Shape shape = Shape::Flat;
    float length = 40;
    float width = 12;
    float rise = 0;        // ramps: height gained (or lost) over the piece; kickers: lip height
    float lip = 6;         // kickers: length of the lip
    // Both pairs are minimum then maximum and are copied as they are to the segment. A negative
    // step puts the next piece lower than this one's exit.
    Vec2 gap{3, 5};        // jump after the piece
    Vec2 step{-1, -0.3f};  // height step of the next piece
    bool checkpoint = true;
    bool fuel = true;
    int coins = 6;
};

// Drops over a level gap at 70 km/h (19.4 m/s): 5 m lose 0.33 m, 8 m lose 0.83 m; the
// chassis clears a road edge 0.25 m above its wheels' reach, so each step is at least the
// drop minus that.
const PieceSpec kStarts[] = {
    {.name = "Start",
     .kind = "start",
     .length = 50,
     .width = 14,
     .gap = {3, 4},
     .step = {-0.8f, -0.3f},
     .checkpoint = false,
     .fuel = false,
     .coins = 0},
};
const PieceSpec kMiddles[] = {
    {.name = "Flat", .kind = "flat"},
    {.name = "RampUp",
     .kind = "ramp up",
     .shape = Shape::RampUp,
     .rise = 5,
     .gap = {3, 6},
     .step = {-1.5f, -0.3f}},
    {.name = "Kicker",
     .kind = "kicker",
     .shape = Shape::Kicker,
     .length = 32,
     .rise = 1.0f,
     .gap = {5, 8},
     .step = {-2, -0.5f}},
    {.name = "RampDown",
     .kind = "ramp down",
     .shape = Shape::RampDown,
     .rise = 4,
     .gap = {2, 4},
     .step = {-2, -1}},
    {.name = "Narrow", .kind = "narrow", .width = 6},
    {.name = "LongGap", .kind = "flat", .gap = {5, 8}, .step = {-1.8f, -0.8f}},
    {.name = "BigKicker",
     .kind = "kicker",
     .shape = Shape::Kicker,
     .length = 36,
     .rise = 1.6f,
     .lip = 7,
     .gap = {8, 12},
     .step = {-3, -1.5f}},
    {.name = "DropOff", .kind = "flat", .length = 36, .gap = {3, 5}, .step = {-3.5f, -2}},
};
const PieceSpec kEnds[] = {
    {.name = "Finish",
     .kind = "end",
     .length = 100,
     .width = 14,
     .gap = {0, 0},
     .step = {0, 0},
     .checkpoint = false,
     .fuel = false,
     .coins = 0},
    {.name = "FinishArch",
     .kind = "end",
     .length = 100,
     .width = 14,
     .gap = {0, 0},
     .step = {0, 0},
     .checkpoint = false,
     .fuel = false,
     .coins = 0},
};

const Color kRoad = Color::from_rgba8(70, 72, 80);
const Color kRamp = Color::from_rgba8(200, 90, 40);
const Color kCoin = Color::from_rgba8(250, 200, 30);
const Color kPole = Color::from_rgba8(230, 60, 40);
const Color kConcrete = Color::from_rgba8(150, 150, 158);
const Color kBanner = Color::from_rgba8(30, 120, 220);

// The pillars that carry a piece high over the fields: a pair every 35 m or so, each reaching
// far enough down to meet the ground however far the track has stepped down. Seen only: the
// car never reaches them, and they cast no shadow (they would fill the map under the track
// for nothing the player looks at).
void add_supports(World& w, Transform& piece, const PieceSpec& s) {
    const int pairs = std::max(1, static_cast<int>(std::lround(s.length / 35)));
    const float column = 1.4f, depth = 70;
    for (int i = 0; i < pairs; ++i) {
        const float z = s.length * (static_cast<float>(i) + 0.5f) / static_cast<float>(pairs);
        const float top = (s.shape == Shape::RampUp     ? s.rise * z / s.length
                           : s.shape == Shape::RampDown ? -s.rise * z / s.length
                                                        : 0) -
                          0.95f;
        GameObject& support = make_child(w, piece, "Support", {0, top, z});
        MeshRenderer& cap = add_mesh(support, MeshShape::Box, {s.width - 1, 0.9f, 1.8f},
                                     kConcrete, {0, -0.45f, 0});
        cap.cast_shadows = false;
        for (float side : {-1.0f, 1.0f}) {
            MeshRenderer& pillar =
                add_mesh(support, MeshShape::Box, {column, depth, column}, kConcrete,
                         {side * (s.width / 2 - column), -depth / 2, 0});
            pillar.cast_shadows = false;
        }
    }
}

// A banner across the road at `height` (its lower edge), chequered; it casts no shadow, so a
// band of it never hides the car's own.
GameObject& add_banner(World& w, Transform& parent, const std::string& name, float width,
                       float height, Color color, bool posts) {
    GameObject& banner = make_child(w, parent, name, {0, height + 0.6f, 0});
    MeshRenderer& cloth = add_mesh(banner, MeshShape::Box, {width, 1.2f, 0.25f}, color);
    cloth.material.texture = "checker";
    cloth.material.texture_scale = {width / 2, 1};
    cloth.cast_shadows = false;
    if (posts)
        for (float side : {-1.0f, 1.0f}) {
            GameObject& post = make_child(w, banner.transform(), side < 0 ? "PostL" : "PostR",
                                          {side * (width / 2 + 0.3f), -(height + 0.6f) / 2, 0});
            add_mesh(post, MeshShape::Box, {0.5f, height + 1.2f, 0.5f},
                     Color::from_rgba8(235, 235, 240));
        }
    return banner;
}

// A road slab whose top runs from (z0, y0) to (z1, y1) in the piece's frame.
GameObject& slab(World& w, Transform& piece, const std::string& name, float z0, float y0, float z1,
                 float y1, float width, Color color, bool ramp) {
    const float thickness = 1;
    Vec3 dir{0, y1 - y0, z1 - z0};
    const float len = dir.length();
    dir = dir / len;
    const Vec3 normal{0, dir.z, -dir.y};
    const Vec3 top_mid{0, (y0 + y1) / 2, (z0 + z1) / 2};
    GameObject& g = make_child(w, piece, name, top_mid - normal * (thickness / 2));
    g.transform().set_local_rotation(Quat::look_rotation(dir, normal));
    g.set_layer(GameLayers::kDriveableArea);
    add_box(g, {width, thickness, len});
    // Asphalt with its lines on the flat, chevrons pointing the way up a ramp; the pattern
    // repeats every 20 m (road) or 4 m (chevrons) along the slab.
    MeshRenderer& mesh = add_mesh(g, MeshShape::Box, {width, thickness, len}, color);
    mesh.material.texture = ramp ? "chevrons" : "road";
    mesh.material.texture_scale = {1, len / (ramp ? 4.0f : 20.0f)};
    return g;
}

// Lays the road of a piece; returns the exit height.
float lay_road(World& w, Transform& piece, const PieceSpec& s) {
    switch (s.shape) {
        case Shape::Flat:
            slab(w, piece, "Road", 0, 0, s.length, 0, s.width, kRoad, false);
            return 0;
        case Shape::RampUp:
            slab(w, piece, "Road", 0, 0, s.length, s.rise, s.width, kRamp, true);
            return s.rise;
        case Shape::RampDown:
            slab(w, piece, "Road", 0, 0, s.length, -s.rise, s.width, kRamp, true);
            return -s.rise;
        case Shape::Kicker:
            slab(w, piece, "Road", 0, 0, s.length - s.lip, 0, s.width, kRoad, false);
            slab(w, piece, "Kicker", s.length - s.lip, 0, s.length, s.rise, s.width, kRamp, true);
            return s.rise;
    }
    return 0;
}

GameObject& make_piece(World& w, Transform& holder, const PieceSpec& s, int id, bool start) {
    GameObject& piece = make_child(w, holder, s.name);
    TrackSegment& seg = piece.add_component<TrackSegment>();
    seg.segmentID = id;
    seg.nextSegmentDistanceMinMax = s.gap;
    seg.nextSegmentHeightMinMax = s.step;
    const float exit = lay_road(w, piece.transform(), s);
    // Low kerbs, visual only: they mark the edge at night.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& kerb = make_child(w, piece.transform(), side < 0 ? "KerbL" : "KerbR",
                                      {side * (s.width / 2 - 0.15f), 0.05f, s.length / 2});
        add_mesh(kerb, MeshShape::Box, {0.3f, 0.1f, s.length}, Color::white());
    }
    add_supports(w, piece.transform(), s);
    GameObject& end = make_child(w, piece.transform(), "EndPoint", {0, exit, s.length});
    seg.segmentEndPoint = end.transform();
    seg.SetLength();

    const float mid = s.shape == Shape::Kicker ? (s.length - s.lip) / 2 : s.length / 2;
    const float mid_y = s.shape == Shape::RampUp     ? s.rise / 2
                        : s.shape == Shape::RampDown ? -s.rise / 2
                                                     : 0;
    if (s.checkpoint) {
        GameObject& cp =
            make_checkpoint(w, piece.transform(), "Checkpoint", {0, mid_y, mid}, s.width);
        cp.set_active(false);
        seg.checkPointObject = cp;
    }
    if (s.fuel) {
        GameObject& fuel = make_child(w, piece.transform(), "Fuel", {s.width / 4, mid_y, mid + 4});
        add_box(fuel, {1.2f, 4, 1.2f}, {0, 2, 0}, true);
        add_mesh(fuel, MeshShape::Cylinder, {0.8f, 1.2f, 0.8f}, Color::from_rgba8(40, 160, 60),
                 {0, 0.6f, 0});
        fuel.set_active(false);
        seg.FuelContainer = fuel;
    }
    if (s.coins > 0) {
        GameObject& coins = make_child(w, piece.transform(), "Coins");
        const float first = 6, span = mid * 2 - 12;
        for (int i = 0; i < s.coins; ++i) {
            float z = first + span * static_cast<float>(i) / static_cast<float>(s.coins - 1);
            float y = s.shape == Shape::RampUp     ? s.rise * z / s.length
                      : s.shape == Shape::RampDown ? -s.rise * z / s.length
                                                   : 0;
            make_coin(w, coins.transform(), "Coin", {0, y + 1.2f, z});
        }
        coins.set_active(false);
        seg.coinsContainer = coins;
    }
    if (start) {
        GameObject& ref = make_child(w, piece.transform(), "BGHeight", {0, -kGroundDepth, 0});
        seg.startSegmentBGHeightReference = ref.transform();
        // A gate over the start: two posts and a banner between them.
        GameObject& gate = make_child(w, piece.transform(), "StartGate", {0, 0, 4});
        add_banner(w, gate.transform(), "StartBanner", s.width, 5.4f, kBanner, true);
    }
    return piece;
}

GameObject& make_end(World& w, Transform& holder, const PieceSpec& s, bool arch) {
    GameObject& piece = make_piece(w, holder, s, 0, false);
    // The finish line; the level flow's finish component goes on this object.
    GameObject& line = make_child(w, piece.transform(), "Finish", {0, 0, kFinishLineZ});
    line.set_tag("Finish");
    // The volume reaches far past the line and high above it: a car that lands from a long
    // jump beyond the line, or flies over it, still finishes.
    add_box(line, {s.width, 20, 50}, {0, 10, 25}, true);
    add_mesh(line, MeshShape::Plane, {s.width, 0.02f, 2}, Color::white()).material.texture =
        "checker";
    // A finish reads as one from afar: a chequered banner over the line, on posts unless
    // the arch carries it.
    if (!arch) add_banner(w, line.transform(), "FinishBanner", s.width, 6, Color::white(), true);
    if (arch) {
        for (float side : {-1.0f, 1.0f})
            make_block(w, line.transform(), side < 0 ? "PillarL" : "PillarR",
                       {side * (s.width / 2 + 0.5f), 0, 0}, {1, 9, 1}, kPole, {0, 4.5f, 0});
        GameObject& top = make_child(w, line.transform(), "Beam", {0, 9, 0});
        add_mesh(top, MeshShape::Box, {s.width + 2, 1, 1}, kPole);
        add_banner(w, line.transform(), "FinishBanner", s.width, 7, Color::white(), false);
        // The arch's lights cycle while it is up.
        auto& lights = top.add_component<Animator>();
        lights.add_state("Null");
        lights.add_state("Blink");
        auto& play = top.add_component<PlayAnimationScript>();
        play.animator = lights;
        play.stateNames = {"Blink"};
    }
    // A chequered flag drops in as the car crosses the line.
    GameObject& flag = make_child(w, piece.transform(), "Flag", {s.width / 2 + 2, 12, 25});
    add_mesh(flag, MeshShape::Box, {3, 2, 0.1f}, Color::white()).material.texture = "checker";
    auto& drop = flag.add_component<TweenPosition>();
    drop.from = flag.transform().local_position();
    drop.to = drop.from - Vec3{0, 5, 0};
    drop.duration = 1;
    drop.set_enabled(false);
    GameObject& sensor = make_child(w, piece.transform(), "FlagSensor", {0, 0, 22});
    add_box(sensor, {s.width, 8, 2}, {0, 4, 0}, true);
    sensor.add_component<activtween>().tp = drop;
    // A wall at the far end keeps a car that misses its brakes on the track.
    make_block(w, piece.transform(), "Barrier", {0, 0, s.length - 0.5f}, {s.width, 3, 1},
               Color::from_rgba8(240, 240, 240), {0, 1.5f, 0});
    return piece;
}

GameObject& make_ground(World& w, Transform& holder, const std::string& name, float length,
                        bool hills) {
    GameObject& piece = make_child(w, holder, name);
    TrackSegment& seg = piece.add_component<TrackSegment>();
    seg.nextSegmentDistanceMinMax = {0, 0};
    seg.nextSegmentHeightMinMax = {-0.5f, 0.5f};
    GameObject& ground = make_child(w, piece.transform(), "Ground", {0, 0, length / 2});
    ground.set_tag("Terrain");
    ground.set_layer(GameLayers::kDriveableArea);
    add_box(ground, {400, 2, length}, {0, -1, 0});
    // Nothing is ever under the ground for it to shadow, and its wide underside would fill the
    // whole shadow map every frame.
    MeshRenderer& turf =
        add_mesh(ground, MeshShape::Box, {400, 2, length}, Color::from_rgba8(70, 130, 60), {0, -1, 0});
    turf.cast_shadows = false;
    turf.material.texture = "grass";
    turf.material.texture_scale = {400 / 25.0f, length / 25.0f};
    if (hills)
        for (float side : {-1.0f, 1.0f}) {
            GameObject& hill = make_child(w, piece.transform(), side < 0 ? "HillL" : "HillR",
                                          {side * 90, 0, length / 2});
            add_mesh(hill, MeshShape::Sphere, {60, 30, length * 0.8f},
                     Color::from_rgba8(60, 110, 50));
        }
    // Clouds high over the fields: flattened puffs, unlit (seen from below, a lit puff shows
    // only its dark underside).
    const Vec3 puffs[2] = {{-140, 85, 40}, {110, 80, 140}};
    for (const Vec3& at : puffs) {
        GameObject& cloud = make_child(w, piece.transform(), "Cloud", at);
        for (int k = 0; k < 3; ++k) {
            MeshRenderer& puff =
                add_mesh(cloud, MeshShape::Sphere, {38.0f - 8 * k, 9.0f - k, 22.0f - 4 * k},
                         Color::from_rgba8(232, 236, 244), {k * 16.0f - 14, k * 2.0f, k * 5.0f - 5});
            puff.cast_shadows = false;
            puff.material.unlit = true;
        }
    }
    GameObject& end = make_child(w, piece.transform(), "EndPoint", {0, 0, length});
    seg.segmentEndPoint = end.transform();
    seg.SetLength();
    return piece;
}

}  // namespace

PieceCounts track_piece_counts() {
    return {static_cast<int>(std::size(kStarts)), static_cast<int>(std::size(kMiddles)),
            static_cast<int>(std::size(kEnds))};
}

const char* middle_piece_kind(int number) {
    // Numbers count from 1, like the segment IDs: 3 gives "kicker", while 0 or 9 gives "?". Kinds
    // are not unique, as Flat, LongGap and DropOff share "flat".
    if (number < 1 || number > static_cast<int>(std::size(kMiddles))) return "?";
    return kMiddles[number - 1].kind;
}

GameObject& make_coin(World& w, Transform& parent, const std::string& name, Vec3 local) {
    GameObject& coin = make_child(w, parent, name, local);
    coin.set_tag("Coin");
    auto& s = coin.add_component<SphereCollider>();
    s.set_radius(1.4f);
    s.set_trigger(true);
    add_mesh(coin, MeshShape::Cylinder, {1, 0.15f, 1}, kCoin).material.unlit = true;
    coin.add_component<coinsUpdate>();
    coin.add_component<AudioSource>().clip = GameSounds::coin();
    coin.transform().set_local_rotation(Quat::euler(90, 0, 0));
    return coin;
}

GameObject& make_checkpoint(World& w, Transform& parent, const std::string& name, Vec3 local,
                            float width) {
    GameObject& cp = make_child(w, parent, name, local);
    add_box(cp, {width, 8, 1.5f}, {0, 4, 0}, true);
    auto& gate = cp.add_component<checkpoint>();
    for (float side : {-1.0f, 1.0f}) {
        GameObject& pole =
            make_child(w, cp.transform(), side < 0 ? "PoleA" : "PoleB", {side * width / 2, 0, 0});
        MeshRenderer& mesh = add_mesh(pole, MeshShape::Cylinder, {0.4f, 6, 0.4f}, kPole, {0, 3, 0});
        (side < 0 ? gate.pole_A : gate.pole_B) = mesh;
    }
    // A striped bar between the pole tops makes the pair a gate to drive through.
    GameObject& bar = make_child(w, cp.transform(), "GateBar", {0, 6.2f, 0});
    MeshRenderer& cloth = add_mesh(bar, MeshShape::Box, {width + 0.4f, 0.7f, 0.2f},
                                   Color::from_rgba8(250, 200, 40));
    cloth.material.texture = "stripes";
    cloth.material.texture_scale = {width / 3, 1};
    cloth.cast_shadows = false;
    return cp;
}

TrackPieceSet build_track_pieces(World& w, Transform& holder) {
    TrackPieceSet set;
    for (const PieceSpec& s : kStarts) set.starts.emplace_back(make_piece(w, holder, s, 0, true));
    int id = 1;
    for (const PieceSpec& s : kMiddles)
        set.middles.emplace_back(make_piece(w, holder, s, id++, false));
    // Ends are built by index, because the arch is chosen by the argument and not by the spec. A
    // third row in kEnds would raise the count from track_piece_counts but needs its own call here
    // to become a piece.
    set.ends.emplace_back(make_end(w, holder, kEnds[0], false));
    set.ends.emplace_back(make_end(w, holder, kEnds[1], true));
    set.backgrounds.emplace_back(make_ground(w, holder, "Ground", 200, false));
    set.backgrounds.emplace_back(make_ground(w, holder, "GroundHills", 200, true));
    set.coin = make_coin(w, holder, "CoinTemplate", {});
    set.checkpoint = make_checkpoint(w, holder, "CheckpointTemplate", {}, 12);
    return set;
}

}  // namespace sr
