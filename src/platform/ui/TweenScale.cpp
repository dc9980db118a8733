/*
 * Scales an object between two local sizes, unclamped, so overshooting curves go beyond `to`.
 */
#include "platform/ui/TweenScale.h"

#include "platform/core/Transform.h"

namespace sr {

Vec3 TweenScale::current() const {
    return transform().local_scale();
}

void TweenScale::apply(float value) {
    transform().set_local_scale(lerp_unclamped(from, to, value));
}

}  // namespace sr
