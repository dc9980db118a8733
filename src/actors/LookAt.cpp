/*
 * Each frame faces the chosen target at the object's own height, so it never tilts up or down.
 */
#include "actors/LookAt.h"

namespace sr {

void LookAt::update() {
    if (i >= static_cast<std::int32_t>(target.size())) return;
    const GameObject* t = at(target, i, "target").get();
    if (!t) return;
    const Vec3 p = t->transform().position();
    transform().look_at({p.x, transform().position().y, p.z});
}

}  // namespace sr
