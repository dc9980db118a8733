#include "fx/ImpactFx.h"

#include "platform/audio/AudioSource.h"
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
    burst(sparks.get());
    burst(flash.get());
    if (AudioSource* a = sound.get()) {
        a->stop();
        a->play();
    }
}

void ImpactFx::bind(OperationTable<ImpactFx>& ops) {
    ops.add("Play", &ImpactFx::Play);
}

}  // namespace sr
