#pragma once
// How each vehicle looks, as data: a few numbers per car (where the bonnet, cabin and tail
// stand, what it carries: a roll cage, a load bed, a wing) from which one function lays out
// the low-poly parts. The drivable car and its wreck are both built from that one list, so a
// new car is a new row. The parts fit around the car's collider and its wheels as the
// physics has them: the wheel arches are cut where the wheels really are.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

struct VehicleSpec;

// What a part is painted with; the wreck repaints every kind.
enum class Paint { Body, Accent, Glass, Trim, Lamp, Tail, Tyre, Rim, Suit, Helmet };

struct ModelPart {
    std::string name;
    MeshShape shape;
    Vec3 centre;      // metres, in the car's frame (x right, y up, z forward)
    Vec3 size;        // metres
    Paint paint;
    Vec3 euler{};     // degrees
};

// Where the physics puts the wheels: their x and z, the height of their centres at rest and
// their radius.
struct WheelPlacement {
    float x = 0.8f;
    float front_z = 1.4f, rear_z = -1.4f;
    float centre_y = -0.55f;
    float radius = 0.35f;
};

// One car's look: fractions of its collider box (length from the front, heights over the
// bottom of the box) and what it carries.
struct BodyShape {
    float bonnet = 0.8f;         // top of the bonnet, share of the box's height
    float tail = 0.85f;          // top of the boot
    float cabin_front = 0.38f;   // where the windscreen starts, share of the length from the front
    float cabin_back = 0.78f;    // where the rear window ends
    float roof = 0.75f;          // roof over the box's top, share of the box's height
    float cabin_width = 0.86f;   // share of the box's width
    float wheel_width = 0.28f;   // metres
    Color accent = Color::white();
    bool roll_cage = false;  // open cockpit under bars (buggy)
    bool load_bed = false;   // open bed behind the cabin (pickup)
    bool wing = false;       // a rear wing on posts
    bool scoop = false;      // a bonnet scoop and stripes (muscle car)
    bool lifted = false;     // a tall truck on big arches (monster truck)
};

// The look of the vehicle at `index` in garage order (clamped into the list).
const BodyShape& body_shape(int index);

// The parts of a car, laid out around its box and wheels; `wrecked` bends and blackens them.
std::vector<ModelPart> vehicle_parts(const BodyShape& shape, Vec3 box,
                                     const WheelPlacement& wheels, bool wrecked);

// The colour of a paint on a car of `body` colour (and its shape's accent).
Color paint_colour(Paint paint, Color body, const BodyShape& shape, bool wrecked);

// Builds the parts as children of `parent` (one object a part).
void build_parts(World& w, Transform& parent, const std::vector<ModelPart>& parts, Color body,
                 const BodyShape& shape, bool wrecked);

// A wheel's tyre, rim and spokes under the object the vehicle turns and spins (its x axis is
// the axle).
void build_wheel_look(World& w, Transform& wheel_model, const BodyShape& shape, float radius);

// The look of the car (under `look`, which the respawn blinks) and its wreck, inactive,
// under `car`; returns the wreck.
GameObject& build_vehicle_look(World& w, GameObject& car, GameObject& look,
                               const VehicleSpec& tuning, int index,
                               const WheelPlacement& wheels);

// The car as it stands, wheels included, with no physics: the menu's garage and stage.
GameObject& build_show_model(World& w, Transform& parent, const std::string& name,
                             const VehicleSpec& tuning, int index, const WheelPlacement& wheels);

// A see-through copy of the car, wheels included, for the ghost of a run: no shadows, one tint.
GameObject& build_ghost_look(World& w, Transform& parent, const VehicleSpec& tuning, int index,
                             const WheelPlacement& wheels);

}  // namespace sr
