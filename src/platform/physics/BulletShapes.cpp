/*
 * Builds the Bullet shape for a collider description at a given world scale, and works out the
 * volume of the same solid. Both use capsule_dims(), so a capsule's collision shape and its weight
 * in the centre of mass agree.
 */
#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>

namespace sr {

namespace {

// Keeps flat or zero-scaled shapes from having no thickness at all.
constexpr float kMinExtent = 0.001f;
// Bullet's default margin, but never more than a fifth of a small box's half size.
constexpr float kMargin = 0.04f;

Vec3 abs3(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

struct CapsuleDims {
    float radius;
    float height;
};

// With direction y, radius 0.5, height 2 and scale (1, 3, 2), the radius becomes 0.5 * 2 = 1 and
// the height 2 * 3 = 6. A height below two radii is raised to that, which leaves a sphere.
CapsuleDims capsule_dims(const ColliderShape& s, Vec3 scale) {
    Vec3 a = abs3(scale);
    float axis = s.direction == 0 ? a.x : s.direction == 2 ? a.z : a.y;
    float cross = s.direction == 0   ? std::max(a.y, a.z)
                  : s.direction == 2 ? std::max(a.x, a.y)
                                     : std::max(a.x, a.z);
    float r = std::max(kMinExtent, s.radius * cross);
    float h = std::max(2 * r, s.height * axis);
    return {r, h};
}

}  // namespace

std::unique_ptr<btCollisionShape> make_collision_shape(const ColliderShape& s, Vec3 scale) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 h = abs3(s.size.scaled(scale)) * 0.5f;
            h = {std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
            float smallest = std::min({h.x, h.y, h.z});
            // A smallest half size of 0.1 gets a margin of 0.02; one of 0.3 keeps the default.
            if (smallest * 0.2f < kMargin) box->setMargin(smallest * 0.2f);
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            Vec3 a = abs3(scale);
            float r = std::max(kMinExtent, s.radius * std::max({a.x, a.y, a.z}));
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            CapsuleDims d = capsule_dims(s, scale);
            // Bullet takes the length between the cap centres, not the full height.
            float cylinder = d.height - 2 * d.radius;
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(d.radius, cylinder);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, cylinder);
            return std::make_unique<btCapsuleShape>(d.radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

float shape_volume(const ColliderShape& s, Vec3 scale) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // No minimum here, unlike the built box: one with a zero edge adds no weight to the
            // centre of mass.
            Vec3 d = abs3(s.size.scaled(scale));
            return d.x * d.y * d.z;
        }
        case ColliderShape::Kind::Sphere: {
            Vec3 a = abs3(scale);
            float r = s.radius * std::max({a.x, a.y, a.z});
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            CapsuleDims d = capsule_dims(s, scale);
            float cylinder = d.height - 2 * d.radius;
            return kPi * d.radius * d.radius * (cylinder + 4.0f / 3.0f * d.radius);
        }
    }
    return 0;
}

}  // namespace sr
