/*
 * Turns a row of proportions into a low-poly car. body_shape picks the row, vehicle_parts lays it
 * out as a flat list of simple shapes in the car's frame, and build_parts makes one child object
 * for each entry, coloured through paint_colour. The live look, the wreck, the show model and the
 * ghost all go through that list, so a change to the layout shows in all four. Wheels are not in
 * the live list: build_wheel_look makes them under a transform of their own, while the wreck's
 * list carries its own fixed tyres.
 */
#include "content/VehicleModels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/SceneKit.h"
#include "content/VehicleCatalog.h"

namespace sr {

namespace {

// Each row sets only what differs from BodyShape's defaults, so changing a default there also
// changes the cars that leave that field alone.
BodyShape hatch() {
    BodyShape s;
    s.bonnet = 0.80f, s.tail = 0.85f;
    s.cabin_front = 0.32f, s.cabin_back = 0.93f, s.roof = 0.85f;
    return s;
}
BodyShape buggy() {
    BodyShape s;
    s.bonnet = 0.60f, s.tail = 0.70f;
    s.cabin_front = 0.34f, s.cabin_back = 0.78f, s.roof = 1.0f;
    s.cabin_width = 0.8f, s.wheel_width = 0.34f, s.roll_cage = true;
    return s;
}
// The cabin ends at 0.56 of the length, which leaves the last 44 percent of the car to the bed.
BodyShape pickup() {
    BodyShape s;
    s.bonnet = 0.85f, s.tail = 0.80f;
    s.cabin_front = 0.3f, s.cabin_back = 0.56f, s.roof = 0.75f;
    s.load_bed = true;
    return s;
}
BodyShape rally() {
    BodyShape s;
    s.bonnet = 0.80f, s.tail = 0.85f;
    s.cabin_front = 0.36f, s.cabin_back = 0.82f, s.roof = 0.72f, s.wing = true;
    s.accent = Color::from_rgba8(30, 80, 200);
    return s;
}
// Bonnet and tail are equally high, so vehicle_parts adds neither a raised bonnet nor a boot, and
// the scoop and stripes lie straight on the lower body.
BodyShape muscle() {
    BodyShape s;
    s.bonnet = 0.85f, s.tail = 0.85f;
    s.cabin_front = 0.46f, s.cabin_back = 0.8f, s.roof = 0.58f, s.scoop = true;
    s.accent = Color::from_rgba8(240, 240, 240);
    return s;
}
BodyShape monster() {
    BodyShape s;
    s.bonnet = 0.75f, s.tail = 0.70f;
    s.cabin_front = 0.3f, s.cabin_back = 0.6f, s.roof = 0.55f;
    s.wheel_width = 0.46f, s.load_bed = true, s.lifted = true;
    s.accent = Color::from_rgba8(250, 210, 40);
    return s;
}
BodyShape sports() {
    BodyShape s;
    s.bonnet = 0.70f, s.tail = 0.80f;
    s.cabin_front = 0.42f, s.cabin_back = 0.8f, s.roof = 0.55f;
    s.cabin_width = 0.8f;
    s.accent = Color::from_rgba8(30, 30, 30);
    return s;
}
BodyShape hyper() {
    BodyShape s;
    s.bonnet = 0.60f, s.tail = 0.85f;
    s.cabin_front = 0.36f, s.cabin_back = 0.7f, s.roof = 0.75f;
    s.cabin_width = 0.7f, s.wheel_width = 0.32f, s.wing = true;
    s.accent = Color::from_rgba8(25, 25, 25);
    return s;
}

// The same small bends for the same part every time (no random draw: wrecks repeat).
float wobble(std::size_t part, int axis) {
    // Keeps the fraction of a large multiple of a sine, which jumps about from one input to the
    // next yet is fixed for each pair. `part` is the position in the list, so inserting a part
    // gives every later part of the wreck different bends.
    const float v = std::sin(static_cast<float>(part) * 12.9898f + static_cast<float>(axis) * 78.233f);
    return v * 43758.5453f - std::floor(v * 43758.5453f) - 0.5f;  // -0.5 .. 0.5
}

// A box given by its extent along each axis.
ModelPart block(std::string name, float x0, float x1, float y0, float y1, float z0, float z1,
                Paint paint) {
    // The ends must come in rising order on each axis, since a swapped pair would give a negative
    // size.
    return {std::move(name), MeshShape::Box, {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2},
            {x1 - x0, y1 - y0, z1 - z0}, paint};
}

}  // namespace

// The table is in garage order, so a new car must take the same place here as in the catalogue. It
// is built on the first call and lives as long as the program, so the returned reference stays
// valid. An index of -1 gives the first row.
const BodyShape& body_shape(int index) {
    static const std::array<BodyShape, kVehicleCount> shapes = {
        hatch(), buggy(), pickup(), rally(), muscle(), monster(), sports(), hyper()};
    return shapes[static_cast<std::size_t>(std::clamp(index, 0, kVehicleCount - 1))];
}

// Works from the ground up: lower body, deck, cabin, driver, extras, lamps and bumpers, and last
// the damage. The box is centred on the car's origin, so heights run from -box.y / 2 to box.y / 2.
// The order matters to the wreck, because its bends follow each part's position in the list.
std::vector<ModelPart> vehicle_parts(const BodyShape& s, Vec3 box, const WheelPlacement& wh,
                                     bool wrecked) {
    std::vector<ModelPart> parts;
    const float hx = box.x / 2, bottom = -box.y / 2, top = box.y / 2;
    const float front = box.z / 2, back = -box.z / 2;
    // Turns a share of the length, counted from the front, into z. On a 4 m box 0.32 gives 2 -
    // 1.28 = 0.72.
    const auto along = [&](float share) { return front - share * box.z; };
    const float bonnet_y = bottom + s.bonnet * box.y, tail_y = bottom + s.tail * box.y;
    // The lower body stops at the lower of the two decks, and whichever deck is higher gets a slab
    // of its own on top. On a 1 m high box the hatch has its bonnet at 0.3 and its tail at 0.35,
    // so low_y is 0.3.
    const float low_y = std::min(bonnet_y, tail_y);
    // low_y cancels out, leaving the box's top plus 0.7 of the roof share. For the hatch on a 1 m
    // high box that is 0.5 + 0.85 * 0.7 = 1.095.
    const float roof_y = low_y + (top - low_y) + s.roof * box.y * 0.7f;
    const float cab_f = along(s.cabin_front), cab_b = along(s.cabin_back);

    // The lower body, cut over each wheel into an arch a little wider than the tyre.
    const float gap = s.lifted ? 0.22f : 0.12f;
    // The cap at low_y - 0.05 keeps at least 5 cm of body over the wheel when a big tyre or a
    // lifted gap would cut right through it. With the default placement the arch is 0.35 + 0.12 =
    // 0.47 to each side of the axle and its top is at -0.55 + 0.47 = -0.08.
    const float arch = wh.radius + gap, arch_y = std::min(wh.centre_y + wh.radius + gap, low_y - 0.05f);
    const float fa0 = wh.front_z - arch, fa1 = wh.front_z + arch;
    const float ra0 = wh.rear_z - arch, ra1 = wh.rear_z + arch;
    // When the arch reaches the front of the box there is no nose left, and the box would come out
    // with a negative length. The arch itself is cut off at the front for the same reason, and the
    // tail end is handled alike.
    if (fa1 < front) parts.push_back(block("Nose", -hx, hx, bottom, low_y, fa1, front, Paint::Body));
    parts.push_back(block("ArchFront", -hx, hx, arch_y, low_y, fa0, std::min(fa1, front), Paint::Body));
    // Fills the space between the arches, so the axles must stand more than two arch half-lengths
    // apart.
    parts.push_back(block("Sill", -hx, hx, bottom, low_y, ra1, fa0, Paint::Body));
    parts.push_back(block("ArchRear", -hx, hx, arch_y, low_y, std::max(ra0, back), ra1, Paint::Body));
    if (ra0 > back) parts.push_back(block("Tail", -hx, hx, bottom, low_y, back, ra0, Paint::Body));
    // Arch liners: the dark inside of each arch shows over the tyre.
    for (float z : {wh.front_z, wh.rear_z})
        parts.push_back(block("ArchLiner", -hx + 0.02f, hx - 0.02f, arch_y - 0.03f, arch_y, z - arch,
                              z + arch, Paint::Trim));

    // The centimetre of tolerance avoids a paper-thin slab when the decks are level. As low_y is
    // the lower deck, at most one of bonnet and boot is added.
    if (bonnet_y > low_y + 0.01f)
        parts.push_back(block("Bonnet", -hx, hx, low_y, bonnet_y, cab_f, front, Paint::Body));
    if (!s.load_bed && tail_y > low_y + 0.01f)
        parts.push_back(block("Boot", -hx, hx, low_y, tail_y, back, cab_b, Paint::Body));

    // The cabin: glass between pillars under a roof, or bars over an open seat.
    const float cw = hx * s.cabin_width;
    // The cabin starts 2 cm inside the higher deck so that no gap shows beneath the glass. Behind
    // a load bed there is no boot to clear, so the lower body's top counts instead.
    const float cab_y0 = std::max(bonnet_y, s.load_bed ? low_y : tail_y) - 0.02f;
    if (s.roll_cage) {
        // Each value is the post's low edge, so the right and front posts start one thickness
        // inwards and their outer faces stay on the cabin's outline.
        for (float x : {-cw, cw - 0.07f})
            for (float z : {cab_f - 0.07f, cab_b})
                parts.push_back(block("CagePost", x, x + 0.07f, low_y, roof_y, z, z + 0.07f, Paint::Trim));
        for (float x : {-cw, cw - 0.07f})
            parts.push_back(block("CageRail", x, x + 0.07f, roof_y - 0.07f, roof_y, cab_b, cab_f, Paint::Trim));
        parts.push_back(block("CageHoop", -cw, cw, roof_y - 0.07f, roof_y, cab_b, cab_b + 0.07f, Paint::Trim));
        // Centred on -0.45 of cw, the same x as the driver below; the two must move together.
        parts.push_back(block("Seat", -cw * 0.8f, -cw * 0.1f, low_y, low_y + 0.45f, cab_b + 0.05f,
                              cab_b + 0.2f, Paint::Trim));
    } else {
        // Set in from the pillars' outer faces so that they stand proud of the glass, and reaching
        // 1 cm into the roof so that no slit shows.
        parts.push_back(block("Glass", -cw + 0.03f, cw - 0.03f, cab_y0, roof_y - 0.06f, cab_b + 0.04f,
                              cab_f - 0.04f, Paint::Glass));
        parts.push_back(block("Roof", -cw, cw, roof_y - 0.07f, roof_y, cab_b, cab_f, Paint::Body));
        for (float x : {-cw, cw - 0.06f})
            for (float z : {cab_f - 0.07f, cab_b})
                parts.push_back(block("Pillar", x, x + 0.06f, cab_y0, roof_y - 0.06f, z, z + 0.07f, Paint::Body));
    }
    // The driver, on the left, seen through the glass.
    if (!wrecked) {
        // Seated low enough that the helmet stays under the roof.
        const float dz = cab_b + (cab_f - cab_b) * 0.4f;
        // The helmet is 0.26 high, so the roof limit puts its top at roof_y - 0.09, 2 cm under the
        // roof panel.
        const float head = std::min(low_y + 0.55f, roof_y - 0.22f);
        // The offsets make the body end at head - 0.13, just where the helmet begins. With low_y
        // 0.3 and head 0.85 it is 0.45 high around 0.495, so its top is at 0.72.
        parts.push_back({"Driver", MeshShape::Cylinder, {-cw * 0.45f, (low_y + head) / 2 - 0.08f, dz},
                         {0.34f, head - low_y - 0.1f, 0.3f}, Paint::Suit});
        parts.push_back({"Helmet", MeshShape::Sphere, {-cw * 0.45f, head, dz},
                         {0.26f, 0.26f, 0.28f}, Paint::Helmet});
    }

    if (s.load_bed) {
        const float wall = low_y + 0.32f;
        parts.push_back(block("BedSideL", -hx, -hx + 0.07f, low_y, wall, back, cab_b, Paint::Body));
        parts.push_back(block("BedSideR", hx - 0.07f, hx, low_y, wall, back, cab_b, Paint::Body));
        parts.push_back(block("Tailgate", -hx, hx, low_y, wall, back, back + 0.07f, Paint::Body));
        // Raised 2 cm over the body's top so that the dark floor covers the painted panel under
        // it.
        parts.push_back(block("BedFloor", -hx + 0.07f, hx - 0.07f, low_y, low_y + 0.02f, back + 0.07f,
                              cab_b, Paint::Trim));
    }
    if (s.wing) {
        const float wy = std::max(tail_y, low_y) + 0.3f;
        for (float x : {-hx * 0.55f, hx * 0.55f})
            parts.push_back(block("WingPost", x - 0.03f, x + 0.03f, tail_y, wy, back + 0.12f, back + 0.22f,
                                  Paint::Trim));
        parts.push_back(block("Wing", -hx * 0.95f, hx * 0.95f, wy, wy + 0.05f, back + 0.02f, back + 0.4f,
                              Paint::Accent));
    }
    if (s.scoop) {
        parts.push_back(block("Scoop", -hx * 0.25f, hx * 0.25f, bonnet_y, bonnet_y + 0.09f,
                              cab_f + 0.3f, cab_f + 0.3f + box.z * 0.16f, Paint::Trim));
        // The stripes are 0.12 wide and run from -0.3 to -0.18 and from 0.18 to 0.3, a mirrored
        // pair although the start values look uneven.
        for (float x : {-0.3f, 0.18f}) {
            parts.push_back(block("Stripe", x, x + 0.12f, bonnet_y, bonnet_y + 0.012f, cab_f, front,
                                  Paint::Accent));
            parts.push_back(block("Stripe", x, x + 0.12f, roof_y, roof_y + 0.012f, cab_b, cab_f,
                                  Paint::Accent));
        }
    } else if (!s.wing && !s.roll_cage) {
        parts.push_back(block("Stripe", -hx, hx, low_y - 0.1f, low_y - 0.04f, back, front, Paint::Accent));
    }
    if (s.lifted) {
        parts.push_back(block("LightBar", -cw, cw, roof_y, roof_y + 0.08f, cab_f - 0.2f, cab_f - 0.1f,
                              Paint::Lamp));
        // Hangs below the collider box, from axle to axle, and fills part of the space under the
        // raised body.
        parts.push_back(block("Frame", -hx * 0.5f, hx * 0.5f, bottom - 0.12f, bottom, wh.rear_z, wh.front_z,
                              Paint::Trim));
    }

    // Lamps, grille and bumpers.
    const float lamp_y = low_y - 0.1f;
    // The 0.3 is the lamp's width, taken off the right lamp's start so that both end at 0.68 of
    // the half width. The lamps reach 2 cm out of the body, otherwise they would be hidden in it.
    for (float x : {-hx * 0.68f, hx * 0.68f - 0.3f}) {
        parts.push_back(block("Headlamp", x, x + 0.3f, lamp_y - 0.06f, lamp_y + 0.06f, front - 0.02f,
                              front + 0.02f, Paint::Lamp));
        parts.push_back(block("TailLamp", x, x + 0.3f, tail_y - 0.16f, tail_y - 0.06f, back - 0.02f,
                              back + 0.02f, Paint::Tail));
    }
    parts.push_back(block("Grille", -hx * 0.3f, hx * 0.3f, lamp_y - 0.07f, lamp_y + 0.05f, front - 0.02f,
                          front + 0.02f, Paint::Trim));
    parts.push_back(block("BumperFront", -hx * 1.02f, hx * 1.02f, bottom + 0.02f, bottom + 0.16f, front - 0.05f,
                          front + 0.06f, Paint::Trim));
    parts.push_back(block("BumperRear", -hx * 1.02f, hx * 1.02f, bottom + 0.02f, bottom + 0.16f, back - 0.06f,
                          back + 0.05f, Paint::Trim));

    if (wrecked) {
        // Crushed, bent and burnt: the roof and glass pushed down, every part knocked askew.
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ModelPart& p = parts[i];
            // Only parts centred above the lower body are pressed down, towards low_y. With low_y
            // at 0.3, a roof panel at 1.06 drops to 0.3 + 0.76 * 0.55 = 0.718 and thins from 0.07
            // to 0.0385.
            if (p.centre.y > low_y) {
                const float squash = 0.55f;
                p.centre.y = low_y + (p.centre.y - low_y) * squash;
                p.size.y *= squash;
            }
            // wobble stays within half a unit, so parts turn at most 7, 5 and 7 degrees and shift
            // at most 5, 3 and 5 cm. Each use takes its own axis number to keep the bends
            // unrelated.
            p.euler = {wobble(i, 0) * 14, wobble(i, 1) * 10, wobble(i, 2) * 14};
            p.centre = p.centre + Vec3{wobble(i, 3) * 0.1f, wobble(i, 4) * 0.06f, wobble(i, 5) * 0.1f};
        }
        // Added after the loop, which would otherwise overwrite the 90 degree turn that lays the
        // cylinder on its axle. Each tyre leans up to 20 degrees from that; k runs left and right
        // in front, then left and right behind.
        for (int k = 0; k < 4; ++k) {
            const float x = (k % 2 ? 1.0f : -1.0f) * wh.x, z = k < 2 ? wh.front_z : wh.rear_z;
            parts.push_back({"WreckTyre", MeshShape::Cylinder, {x, wh.centre_y, z},
                             {2 * wh.radius, s.wheel_width, 2 * wh.radius}, Paint::Tyre,
                             {0, 0, 90.0f + wobble(static_cast<std::size_t>(k), 6) * 40}});
        }
    }
    return parts;
}

// The wreck ignores the car's own colours, so wrecks of all cars look alike. A new paint falls
// into the dark default there but needs its own case in the second switch, or it comes out in the
// body colour.
Color paint_colour(Paint paint, Color body, const BodyShape& s, bool wrecked) {
    if (wrecked) {
        switch (paint) {
            case Paint::Body:
            case Paint::Accent:
                return Color::from_rgba8(52, 45, 40);
            case Paint::Rim:
                return Color::from_rgba8(85, 78, 70);
            case Paint::Tyre:
                return Color::from_rgba8(20, 20, 20);
            default:
                return Color::from_rgba8(28, 26, 25);
        }
    }
    switch (paint) {
        case Paint::Body:
            return body;
        case Paint::Accent:
            return s.accent;
        case Paint::Glass:
            return Color(0.45f, 0.62f, 0.78f, 0.5f);
        case Paint::Trim:
            return Color::from_rgba8(32, 32, 36);
        case Paint::Lamp:
            return Color::from_rgba8(255, 246, 210);
        case Paint::Tail:
            return Color::from_rgba8(230, 30, 30);
        case Paint::Tyre:
            return Color::from_rgba8(24, 24, 24);
        case Paint::Rim:
            return Color::from_rgba8(195, 195, 205);
        case Paint::Suit:
            return Color::from_rgba8(235, 90, 30);
        case Paint::Helmet:
            return Color::from_rgba8(245, 245, 245);
    }
    return body;
}

void build_parts(World& w, Transform& parent, const std::vector<ModelPart>& parts, Color body,
                 const BodyShape& shape, bool wrecked) {
    for (const ModelPart& p : parts) {
        GameObject& g = make_child(w, parent, p.name, p.centre);
        if (p.euler.x != 0 || p.euler.y != 0 || p.euler.z != 0)
            g.transform().set_local_rotation(Quat::euler(p.euler.x, p.euler.y, p.euler.z));
        MeshRenderer& m = add_mesh(g, p.shape, p.size, paint_colour(p.paint, body, shape, wrecked));
        // Lamps glow; only the big panels cast shadows (the car's shadow is their outline).
        m.material.unlit = !wrecked && (p.paint == Paint::Lamp || p.paint == Paint::Tail);
        // The test is on volume in cubic metres. A roof of 1.5 by 0.07 by 2.4 has 0.25 and casts,
        // a headlamp of 0.3 by 0.12 by 0.04 has about 0.001 and does not.
        m.cast_shadows = p.size.x * p.size.y * p.size.z > 0.08f;
    }
}

void build_wheel_look(World& w, Transform& wheel_model, const BodyShape& shape, float radius) {
    // The model's x axis is the axle; a cylinder stands on its y axis, so it is turned onto x.
    GameObject& tyre = make_child(w, wheel_model, "Tyre");
    tyre.transform().set_local_rotation(Quat::euler(0, 0, 90));
    add_mesh(tyre, MeshShape::Cylinder, {2 * radius, shape.wheel_width, 2 * radius},
             paint_colour(Paint::Tyre, {}, shape, false));
    GameObject& rim = make_child(w, wheel_model, "Rim");
    rim.transform().set_local_rotation(Quat::euler(0, 0, 90));
    // The rim is 2 cm wider than the tyre and the spokes 4 cm wider, so each stands 1 cm out of
    // the one beneath it on both sides and stays visible.
    add_mesh(rim, MeshShape::Cylinder, {1.2f * radius, shape.wheel_width + 0.02f, 1.2f * radius},
             paint_colour(Paint::Rim, {}, shape, false))
        .cast_shadows = false;
    // Two spokes across the rim: they show the wheel turning.
    for (float angle : {0.0f, 90.0f}) {
        GameObject& spoke = make_child(w, wheel_model, "Spoke");
        spoke.transform().set_local_rotation(Quat::euler(angle, 0, 0));
        add_mesh(spoke, MeshShape::Box, {shape.wheel_width + 0.04f, 0.1f, 1.15f * radius},
                 paint_colour(Paint::Trim, {}, shape, false))
            .cast_shadows = false;
    }
}

GameObject& build_vehicle_look(World& w, GameObject& car, GameObject& look, const VehicleSpec& tuning,
                               int index, const WheelPlacement& wheels) {
    const BodyShape& shape = body_shape(index);
    build_parts(w, look.transform(), vehicle_parts(shape, tuning.body, wheels, false), tuning.color,
                shape, false);
    // A child of the car and not of `look`, so hiding the look leaves the wreck's own state
    // untouched.
    GameObject& wreck = make_child(w, car.transform(), "Wreck");
    build_parts(w, wreck.transform(), vehicle_parts(shape, tuning.body, wheels, true), tuning.color,
                shape, true);
    // Built in advance and kept switched off; the caller swaps to it through the returned
    // reference.
    wreck.set_active(false);
    return wreck;
}

GameObject& build_show_model(World& w, Transform& parent, const std::string& name,
                             const VehicleSpec& tuning, int index, const WheelPlacement& wheels) {
    const BodyShape& shape = body_shape(index);
    GameObject& look = make_child(w, parent, name);
    build_parts(w, look.transform(), vehicle_parts(shape, tuning.body, wheels, false), tuning.color,
                shape, false);
    for (float x : {-wheels.x, wheels.x})
        for (float z : {wheels.front_z, wheels.rear_z}) {
            // The wheels sit under the look at their rest positions, so moving or turning the look
            // carries the whole car.
            GameObject& wheel = make_child(w, look.transform(), "Wheel", {x, wheels.centre_y, z});
            build_wheel_look(w, wheel.transform(), shape, wheels.radius);
        }
    return look;
}

GameObject& build_ghost_look(World& w, Transform& parent, const VehicleSpec& tuning, int index,
                             const WheelPlacement& wheels) {
    GameObject& look = build_show_model(w, parent, "GhostBody", tuning, index, wheels);
    // One pale tint keeps the car's shape readable without passing for a second car.
    const Color tint{0.55f, 0.8f, 1.0f, 0.3f};
    for (MeshRenderer* m : look.get_components_in_children<MeshRenderer>(true)) {
        m->material.color = tint;
        // build_parts made the lamps unlit, which would leave them glowing in the ghost.
        m->material.unlit = false;
        m->cast_shadows = false;
    }
    return look;
}

}  // namespace sr
