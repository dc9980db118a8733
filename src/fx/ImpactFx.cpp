#include "fx/ImpactFx.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {

void ImpactFx::Play() {
    if (GameObject* s = sparks.get()) {
        if (!s->active_self())
            s->set_active(true);  // bursts as it wakes
        else if (auto* emitter = s->get_component<ParticleEmitter>())
            emitter->emit(emitter->burst);
    }
    if (AudioSource* a = sound.get()) {
        a->stop();
        a->play();
    }
}

void ImpactFx::bind(OperationTable<ImpactFx>& ops) {
    ops.add("Play", &ImpactFx::Play);
}

}  // namespace sr
