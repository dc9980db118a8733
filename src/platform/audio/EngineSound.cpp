#include "platform/audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

void EngineSound::start() {
    auto loop = [&](std::shared_ptr<AudioClip> clip) {
        AudioSource& s = game_object().add_component<AudioSource>();
        s.clip = std::move(clip);
        s.loop = true;
        s.set_volume(0);
        return Ref<AudioSource>(s);
    };
    run_->hum = loop(GameSounds::engine());
    run_->load = loop(GameSounds::engine_load());
    run_->tyres = loop(GameSounds::squeal());
    if (auto* v = game_object().get_component_in_parent<VehicleController>()) run_->vehicle = *v;
}

void EngineSound::update() {
    AudioSource* hum = run_->hum.get();
    AudioSource* load = run_->load.get();
    AudioSource* tyres = run_->tyres.get();
    VehicleController* v = run_->vehicle.get();
    if (!hum || !load || !tyres || !v) return;
    const bool running = v->engineRunning;
    if (running != run_->sounding) {
        run_->sounding = running;
        for (AudioSource* s : {hum, load}) {
            if (running)
                s->play();
            else
                s->stop();
        }
    }
    const float dt = static_cast<float>(world().time().delta_time);
    const float ease = std::clamp(dt * 8.0f, 0.0f, 1.0f);
    run_->throttle += (std::clamp(v->input.throttle, 0.0f, 1.0f) - run_->throttle) * ease;
    if (running) {
        const GameSounds::EngineNote note =
            GameSounds::engine_note(v->speed, v->top_speed, run_->throttle);
        run_->gear = note.gear;
        hum->set_pitch(note.pitch);
        load->set_pitch(note.pitch);
        hum->set_volume(volume * (1 - 0.6f * run_->throttle));
        load->set_volume(volume * (0.15f + 0.85f * run_->throttle) * (0.5f + 0.5f * note.revs));
    }

    // Squeal: sideways speed with two wheels or more on the ground.
    float level = 0;
    int grounded = 0;
    for (int i = 0; i < 4; ++i)
        if (WheelCollider* w = v->wheel(i); w && w->is_grounded()) ++grounded;
    if (Rigidbody* rb = v->rigidbody(); rb && grounded >= 2) {
        const float sideways = std::fabs(rb->velocity().dot(v->transform().right()));
        level = std::clamp((sideways - squeal_from) / std::max(squeal_full - squeal_from, 0.01f),
                           0.0f, 1.0f);
    }
    run_->squeal = level;
    const bool sliding = level > 0;
    if (sliding != run_->sliding) {
        run_->sliding = sliding;
        if (sliding)
            tyres->play();
        else
            tyres->stop();
    }
    if (sliding) tyres->set_volume(squeal_volume * level);
}

}  // namespace sr
