/*
 * Turns one object's play and stop requests into voice ids held by the world's audio service. One
 * main voice is replaced on each play, while one-shots gather in a list. Playing creates the
 * service if needed; the other calls only look it up and do nothing, or report silence, when it is
 * absent. Id 0 means no voice, and all timing uses unscaled time.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"

namespace sr {

double AudioSource::now() const {
    return world().time().unscaled_time;
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    auto* audio = world().service<AudioService>();
    // Only the main voice follows the change; one-shots keep the volume worked out when they
    // started.
    if (audio && voices_->main) audio->set_volume(voices_->main, volume_);
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = pitch;
    if (!loop || !voices_->main) return;
    if (auto* audio = world().service<AudioService>()) audio->set_pitch(voices_->main, pitch_);
}

void AudioSource::play() {
    if (!is_active_and_enabled()) return;  // a disabled source plays nothing
    AudioService& audio = world().service_or_add<AudioService>();
    if (voices_->main) audio.stop(voices_->main);
    // With no clip set, start() returns 0, so the source ends up silent after the old voice was
    // stopped. The bus is read here, so changing it affects later starts only.
    voices_->main = audio.start(clip, volume_, pitch_, loop, now(), bus);
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale) {
    if (!one_shot || !is_active_and_enabled()) return;
    AudioService& audio = world().service_or_add<AudioService>();
    double t = now();
    // Forgets one-shots that have played out, so the list does not grow with each shot.
    std::erase_if(voices_->one_shots, [&](int v) { return !audio.playing(v, t); });
    int v = audio.start(one_shot, std::clamp(volume_ * volume_scale, 0.0f, 1.0f), pitch_, false, t,
                        bus);
    if (v) voices_->one_shots.push_back(v);
}

void AudioSource::stop() {
    auto* audio = world().service<AudioService>();
    if (!audio) return;
    if (voices_->main) audio->stop(voices_->main);
    for (int v : voices_->one_shots) audio->stop(v);
    voices_->main = 0;
    voices_->one_shots.clear();
}

bool AudioSource::is_playing() const {
    auto* audio = world().service<AudioService>();
    if (!audio) return false;
    double t = now();
    if (voices_->main && audio->playing(voices_->main, t)) return true;
    return std::any_of(voices_->one_shots.begin(), voices_->one_shots.end(),
                       [&](int v) { return audio->playing(v, t); });
}

float AudioSource::time() const {
    auto* audio = world().service<AudioService>();
    if (!audio || !voices_->main || !audio->playing(voices_->main, now())) return 0;
    // Uses the same lowest pitch as the service's start(). A 2 s loop at pitch 2 is 5 s in after
    // 2.5 s, which wraps to 1 s. The length check avoids a remainder by zero.
    double e = audio->elapsed(voices_->main, now()) * std::max(pitch_, 0.01f);
    if (loop && clip && clip->length() > 0) e = std::fmod(e, static_cast<double>(clip->length()));
    return static_cast<float>(e);
}

// play() tests is_active_and_enabled(), so the component must already count as enabled when this
// runs.
void AudioSource::on_enable() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::bind(OperationTable<AudioSource>& ops) {
    ops.add("Play", &AudioSource::play);
    ops.add("Stop", &AudioSource::stop);
}

}  // namespace sr
