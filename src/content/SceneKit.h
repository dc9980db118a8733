#pragma once
// Building blocks the scene builders lay out, the way an editor would: objects with a
// collider and a mesh, UI widgets, and a plain piece and vehicle for tests and tools (the
// game's own templates are in TrackPieces and VehicleCatalog).

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

class BoxCollider;
class Text;
class TrackSegment;

struct PieceShape {
    float length = 30;  // along the piece's forward axis
    float width = 10;
    Vec2 gap{4, 9};            // jump after the piece
    Vec2 step{-1.5f, 1.5f};    // height step of the next piece
    float kicker_degrees = 0;  // a ramp lip at the exit, tilted up
    bool checkpoint = true;
    bool fuel = true;
    int coins = 5;
    float bg_reference_height = 0;  // start pieces: height of the background row, relative
    bool bg_reference = false;
};

// A track piece template: a driveable road box, its end point, and the optional checkpoint
// (with its two poles), fuel and coins the generator switches (all off in the template).
GameObject& make_track_piece(World& w, Transform& holder, const std::string& name,
                             const PieceShape& shape);

// Scenery beside the track: a long low hill with an end point `length` ahead.
GameObject& make_background_piece(World& w, Transform& holder, const std::string& name,
                                  float length);

struct VehicleShape {
    float mass = 800;
    Vec3 body_size{1.8f, 0.8f, 4.0f};
};

// A four-wheeled player vehicle (inactive, as the level manager expects) on the game's
// vehicle controller, driven by the driving axes, with its in-air tilt control and drift
// detector. It faces +Z at yaw 0, the way the tracks are laid.
GameObject& make_vehicle(World& w, const std::string& name, Vec3 position, Quat rotation,
                         const VehicleShape& shape = {});

GameObject& make_child(World& w, Transform& parent, const std::string& name, Vec3 local = {});

// A solid (or trigger) box; a mesh; both at once, sharing size and centre.
BoxCollider& add_box(GameObject& g, Vec3 size, Vec3 center = {}, bool trigger = false);
MeshRenderer& add_mesh(GameObject& g, MeshShape shape, Vec3 size, Color color, Vec3 offset = {});
GameObject& make_block(World& w, Transform& parent, const std::string& name, Vec3 local, Vec3 size,
                       Color color, Vec3 center = {});

// A text on a canvas, placed at an anchor of its parent.
Text& make_text(World& w, Transform& parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 size, int font_size);

}  // namespace sr
