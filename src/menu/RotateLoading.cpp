/*
 * Turns the object by a fixed step on each update.
 */
#include "menu/RotateLoading.h"

#include "platform/core/Transform.h"

namespace sr {

void RotateLoading::update() {
    transform().rotate(Vec3{0, 0, 1}, speed / 75.0f, Space::Self);
}

}  // namespace sr
