/*
 * Deforms boxes by resizing and shifting them, not by editing vertices. awake records the starting
 * size and offset of each box under the same index as in deformableMeshFilters; collisions then
 * dent against that record, and update restores it on request. The dent total kept beside each
 * record limits further hits until a repair clears it.
 */
#include "actors/EnemyDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

void EnemyDamage::awake() {
    originals_->clear();
    for (const Ref<MeshRenderer>& m : deformableMeshFilters) {
        const MeshRenderer* mesh = m.get();
        // An empty slot still gets a record, so later indices stay paired with their meshes.
        originals_->push_back(mesh ? Original{mesh->size, mesh->offset, 0} : Original{});
    }
}

float EnemyDamage::dent(int i) const {
    return at(*originals_, i, "deformableMeshFilters").dent;
}

void EnemyDamage::update() {
    if (!repairNow) return;
    repairNow = false;
    repair();
}

void EnemyDamage::repair() {
    for (std::size_t i = 0; i < originals_->size() && i < deformableMeshFilters.size(); ++i) {
        if (MeshRenderer* mesh = deformableMeshFilters[i].get()) {
            Original& o = (*originals_)[i];
            mesh->size = o.size;
            mesh->offset = o.offset;
            o.dent = 0;
        }
    }
}

void EnemyDamage::on_collision_enter(const Collision& collision) {
    // Contacts reach a disabled component too; a dead enemy dents no further.
    if (!enabled() || !useDamage || collision.contacts.empty()) return;
    const float force = collision.relative_velocity.length();
    if (force < minimumCollisionForce) return;
    const ContactPoint& contact = collision.contacts.front();
    for (std::size_t i = 0; i < originals_->size() && i < deformableMeshFilters.size(); ++i) {
        MeshRenderer* mesh = deformableMeshFilters[i].get();
        if (!mesh) continue;
        Original& o = (*originals_)[i];
        Transform& t = mesh->transform();
        const Vec3 local_point = t.inverse_transform_point(contact.point) - mesh->offset;
        const Vec3 half = mesh->size * 0.5f;
        // Distance from the contact to the box on each axis, zero within its extent; a mesh
        // farther off than damageRadius is spared.
        const Vec3 outside{std::max(0.0f, std::fabs(local_point.x) - half.x),
                           std::max(0.0f, std::fabs(local_point.y) - half.y),
                           std::max(0.0f, std::fabs(local_point.z) - half.z)};
        if (outside.length() > damageRadius) continue;
        // At 20 m/s and multiplier 1 the hit asks for 0.2 m, but a mesh already dented 0.4 m of
        // 0.5 takes just 0.1.
        float amount = std::min(force * damageMultiplier * 0.01f, maximumDamage - o.dent);
        if (randomizeVertices) amount *= Random::range(0.8f, 1.0f);
        if (amount <= 0) continue;
        // The normal points toward this car: the dent goes along it, on the side that was hit.
        const Vec3 n = t.inverse_transform_direction(contact.normal).normalized();
        const Vec3 axis{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        const Vec3 shrink = axis * amount;
        // No axis drops below half its starting size, however many hits land.
        mesh->size = {std::max(mesh->size.x - shrink.x, o.size.x * 0.5f),
                      std::max(mesh->size.y - shrink.y, o.size.y * 0.5f),
                      std::max(mesh->size.z - shrink.z, o.size.z * 0.5f)};
        // For a hit along one axis, moving the centre by half the shrink holds the far face still
        // while the struck face moves in.
        mesh->offset += n * (amount * 0.5f);
        o.dent += amount;
    }
}

}  // namespace sr
