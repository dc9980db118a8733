/*
 * Moves an object between two points, in world or local space.
 */
#include "platform/ui/TweenPosition.h"

#include "platform/core/GameObject.h"

namespace sr {

TweenPosition& TweenPosition::begin(GameObject& object, float duration, Vec3 to) {
    TweenPosition& t = object.add_component<TweenPosition>();
    t.duration = duration;
    t.from = object.transform().local_position();
    t.to = to;
    t.play_forward();
    return t;
}

Vec3 TweenPosition::current() const {
    return world_space ? transform().position() : transform().local_position();
}

void TweenPosition::apply(float value) {
    // Unclamped, so a curve that overshoots carries the object past the end: from x 0 to x 10, a
    // value of 1.1 gives 11.
    Vec3 p = lerp_unclamped(from, to, value);
    if (world_space)
        transform().set_position(p);
    else
        transform().set_local_position(p);
}

}  // namespace sr
