#include "actors/EnemyPatrol.h"

#include <cmath>

#include "actors/HealthScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "track/TrackSegment.h"

namespace sr {

void EnemyPatrol::start() {
    Run& r = *run_;
    r.has_line = false;
    const TrackSegment* piece = game_object().get_component_in_parent<TrackSegment>();
    if (!piece || !piece->segmentEndPoint) return;
    const Vec3 a = piece->transform().position(), b = piece->segmentEndPoint->position();
    const float len = distance(a, b);
    if (len < 1e-3f) return;
    const Vec3 dir = (b - a) * (1 / len);
    // A piece shorter than both margins patrols its middle point.
    const float m = std::min(margin, len / 2);
    r.a = a + dir * m;
    r.b = b - dir * m;
    r.has_line = true;
    // Placed at the piece's base height on a ramp it would stand inside the slab: lift it
    // onto the road, which runs straight from the piece's origin to its end point.
    Vec3 here = transform().position();
    const float t = clamp01((here - a).dot(dir) / len);
    const float road = a.y + (b.y - a.y) * t;
    if (here.y < road) {
        here.y = road;
        transform().set_position(here);
    }
    // Away from the start first: the player comes from there.
    r.to_end = true;
}

void EnemyPatrol::fixed_update() {
    Run& r = *run_;
    Rigidbody* body = get_component<Rigidbody>();
    if (!r.has_line || !body || body->is_kinematic()) return;
    if (const HealthScript* health = get_component<HealthScript>();
        health && (!health->enabled() || health->currentHealth < 0)) {
        // The wreck stays where it died, its collider off, until it is cleared away.
        body->set_velocity({});
        body->set_constraints(RigidbodyConstraints::FreezeAll);
        return;
    }
    const Vec3 here = transform().position();
    const Vec3 ab = r.b - r.a;
    const float len2 = ab.sqr_length();
    const float t = len2 > 1e-6f ? clamp01((here - r.a).dot(ab) / len2) : 0.5f;
    if (t >= 1) r.to_end = false;
    if (t <= 0) r.to_end = true;
    const Vec3 on_line = r.a + ab * t;
    Vec3 along = len2 > 1e-6f ? ab.normalized() : Vec3{};
    if (!r.to_end) along = -along;
    // Sideways back to the line; the body keeps its own fall.
    Vec3 side = on_line - here;
    side.y = 0;
    Vec3 v = along * speed + side * steer;
    v.y = body->velocity().y;
    body->set_velocity(v);
}

void EnemyPatrol::on_disable() {
    if (Rigidbody* body = get_component<Rigidbody>())
        if (!body->is_kinematic()) body->set_velocity({0, body->velocity().y, 0});
}

}  // namespace sr
