/*
 * Joins two events that may come in either order: Play starts the sound and leaves a request,
 * on_collision_enter notes the first contact point, and update answers the request with both
 * effects.
 */
#include "fx/ImpactFx.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {

namespace {
void burst(GameObject* effect) {
    if (!effect) return;
    if (!effect->active_self())
        effect->set_active(true);  // bursts as it wakes
    else if (auto* emitter = effect->get_component<ParticleEmitter>())
        emitter->emit(emitter->burst);
}
}  // namespace

void ImpactFx::Play() {
    run_->pending = true;
    if (AudioSource* a = sound.get()) {
        a->stop();
        a->play();
    }
}

void ImpactFx::on_collision_enter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    run_->touched = true;
    run_->point = collision.contacts.front().point;
}

void ImpactFx::update() {
    Run& r = *run_;
    if (r.pending) {
        r.pending = false;
        GameObject* s = sparks.get();
        if (s && r.touched) s->transform().set_position(r.point);
        burst(s);
        burst(flash.get());
    }
    // Cleared every frame, request or not, so that an old contact cannot place the sparks of a
    // later hit.
    r.touched = false;
}

void ImpactFx::bind(OperationTable<ImpactFx>& ops) {
    ops.add("Play", &ImpactFx::Play);
}

}  // namespace sr
