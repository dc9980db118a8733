/*
 * For each tween found, the object jumps to the start value, a fresh component takes over the
 * settings and plays, and the old one is destroyed. Position and scale are handled independently,
 * so an object may have either, both or neither.
 */
#include "fx/PlayTween.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"

namespace sr {

namespace {

// Works for both tween types because their settings have the same names. A new setting has to be
// added here, or restarting loses it.
template <class T>
void copy_settings(const T& from, T& to) {
    to.from = from.from;
    to.to = from.to;
    to.curve = from.curve;
    to.duration = from.duration;
    to.delay = from.delay;
    to.on_finished = from.on_finished;
}

// Hides the image while the object jumps to the start, so no frame shows it in between.
template <class Put>
void jump(GameObject& g, Put put) {
    Image* image = g.get_component<Image>();
    if (image) image->set_enabled(false);
    put();
    if (image) image->set_enabled(true);
}

}  // namespace

void PlayTween::on_enable() {
    GameObject& g = game_object();
    if (TweenPosition* old = g.get_component<TweenPosition>()) {
        jump(g, [&] { g.transform().set_position(old->from); });
        TweenPosition& fresh = g.add_component<TweenPosition>();
        copy_settings(*old, fresh);
        fresh.play_forward();
        // Destroyed last, since the copy above still reads from it.
        world().destroy(*old);
    }
    if (TweenScale* old = g.get_component<TweenScale>()) {
        jump(g, [&] { g.transform().set_local_scale(old->from); });
        TweenScale& fresh = g.add_component<TweenScale>();
        copy_settings(*old, fresh);
        fresh.play_forward();
        world().destroy(*old);
    }
}

}  // namespace sr
