#pragma once
// Dents an enemy's box meshes at strong collisions: a mesh near the contact is pushed in
// along the contact normal (its size shrinks and its offset moves), never by more than
// `maximumDamage` in all. `repairNow` puts every mesh back. The death rule disables it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class MeshRenderer;

class EnemyDamage : public Component {
  public:
    bool useDamage = true;
    std::vector<Ref<MeshRenderer>> deformableMeshFilters;
    float minimumCollisionForce = 5;  // m/s of relative speed
    float damageMultiplier = 1;
    float damageRadius = 0.5f;   // reach beyond the mesh's own extent, m
    float maximumDamage = 0.5f;  // m of dent per mesh
    bool randomizeVertices = false;
    bool repairNow = false;

    // The dent so far of mesh i (0 when untouched).
    float dent(int i) const;

    void awake() override;
    void update() override;
    void on_collision_enter(const Collision& collision) override;

  private:
    struct Original {
        Vec3 size, offset;
        float dent = 0;
    };
    void repair();
    Fresh<std::vector<Original>> originals_;
};

}  // namespace sr
