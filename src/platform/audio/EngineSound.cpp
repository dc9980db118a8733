#include "platform/audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"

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
    // A wrecked car's controller is switched off: its engine falls silent with it.
    const bool running = v->engineRunning && v->is_active_and_enabled();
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
        // The revs come from the speed along the car, as the controller's own rpm do.
        const GameSounds::EngineNote note =
            GameSounds::engine_note(v->forward_speed(), v->top_speed, run_->throttle);
        // A change up lifts off the load for a moment as the clutch goes in, so the change
        // is heard in the rasp as well as in the revs dropping.
        if (note.gear > run_->gear) run_->shifting = kShiftSeconds;
        run_->shifting = std::max(0.0f, run_->shifting - dt);
        const float lift = 1 - 0.75f * run_->shifting / kShiftSeconds;
        run_->gear = note.gear;
        hum->set_pitch(note.pitch);
        load->set_pitch(note.pitch);
        hum->set_volume(volume * (1 - 0.6f * run_->throttle * lift));
        load->set_volume(volume * (0.15f + 0.85f * run_->throttle) * (0.5f + 0.5f * note.revs) *
                         lift);
    }

    // Squeal: the worst-sliding tyre on the ground, by how fast its contact patch slides
    // sideways and by how far what is asked of it goes past its grip (a locked or spinning
    // wheel).
    float level = 0;
    const float span = std::max(squeal_full - squeal_from, 0.01f);
    for (int i = 0; i < 4; ++i) {
        WheelCollider* w = v->wheel(i);
        WheelHit hit;
        if (!w || !w->get_ground_hit(hit)) continue;
        const float side = (std::fabs(hit.sideways_slip) - squeal_from) / span;
        const float skid = (hit.skid - skid_from) / std::max(1 - skid_from, 0.01f);
        level = std::max(level, std::clamp(std::max(side, skid), 0.0f, 1.0f));
    }
    // Eased in and out, so the jolt of a landing or a gear's first bite does not chirp.
    const float rate = level > run_->squeal ? 10.0f : 5.0f;
    run_->squeal += (level - run_->squeal) * std::clamp(dt * rate, 0.0f, 1.0f);
    const bool sliding = run_->squeal > kSquealAudible;
    if (sliding) tyres->set_volume(squeal_volume * run_->squeal);
    if (sliding != run_->sliding) {
        run_->sliding = sliding;
        if (sliding)
            tyres->play();
        else
            tyres->stop();
    }
}

}  // namespace sr
