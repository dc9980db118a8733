/*
 * Prepares a looping source in start(), then in update() starts or stops it when the engine's
 * running state changes and keeps its pitch on the vehicle's speed. Without a vehicle controller
 * update() does nothing.
 */
#include "platform/audio/EngineSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/physics/VehicleController.h"

namespace sr {

void EngineSound::start() {
    AudioSource* s = get_component<AudioSource>();
    if (!s) s = &game_object().add_component<AudioSource>();
    if (!s->clip) s->clip = GameSounds::engine();
    s->loop = true;
    s->set_volume(volume);
    run_->source = *s;
    if (auto* v = get_component<VehicleController>()) run_->vehicle = *v;
}

void EngineSound::update() {
    AudioSource* s = run_->source.get();
    VehicleController* v = run_->vehicle.get();
    if (!s || !v) return;
    const bool running = v->engineRunning;
    if (running != run_->sounding) {
        run_->sounding = running;
        if (running) {
            // Set before play(), because a voice starts with the pitch stored in the source.
            s->set_pitch(GameSounds::engine_pitch(v->speed, v->top_speed));
            s->play();
        } else {
            s->stop();
        }
    }
    if (running) s->set_pitch(GameSounds::engine_pitch(v->speed, v->top_speed));
}

}  // namespace sr
