/*
 * Keeps the record of voices and volumes, and passes the resulting numbers to the backend.
 * Starting a voice gives it an id and an end time; playing state is then judged from that time and
 * the caller's clock, not by asking the backend. A voice's own volume is stored apart from its
 * bus's, so either can change and the product be sent again. Changes to the listener or master go
 * out through push_master().
 */
#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioBackend.h"

namespace sr {

AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {
    push_master();
}

AudioService::~AudioService() = default;

AudioService& AudioService::instance() {
    return World::current().service_or_add<AudioService>();
}

void AudioService::set_backend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // Ids known to the old backend mean nothing to the new one. The id counter is not reset, so an
    // id still held by a source cannot match a later voice.
    voices_.clear();
    push_master();
}

NullAudioBackend* AudioService::null_backend() {
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

int AudioService::start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                        bool loop, double now, AudioBus bus) {
    if (!clip) return 0;
    // Finished one-shots leave the table only here or through stop(), so it can hold ended voices
    // until the next start. Loops have an infinite end and stay.
    std::erase_if(voices_, [&](const auto& kv) { return kv.second.end <= now; });
    // Keeps the end time finite and after the start: a 2 s clip ends after 1 s at pitch 2, and
    // after 200 s at pitch 0.
    pitch = std::max(pitch, 0.01f);
    int id = next_voice_++;
    Voice v;
    v.start = now;
    if (!loop) v.end = now + static_cast<double>(clip->length()) / pitch;
    v.bus = bus;
    v.volume = volume;
    voices_[id] = v;
    last_start_[clip->name()] = now;
    backend_->play(id, clip, volume * bus_volume(bus), pitch, loop);
    return id;
}

void AudioService::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    voices_.erase(it);
    backend_->stop(voice);
}

double AudioService::last_start(const std::string& clip) const {
    auto it = last_start_.find(clip);
    return it == last_start_.end() ? -std::numeric_limits<double>::infinity() : it->second;
}

bool AudioService::playing(int voice, double now) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && now < it->second.end;
}

double AudioService::elapsed(int voice, double now) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : now - it->second.start;
}

void AudioService::set_volume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    backend_->set_volume(voice, volume * bus_volume(it->second.bus));
}

void AudioService::set_pitch(int voice, float pitch) {
    if (voices_.count(voice)) backend_->set_pitch(voice, pitch);
}

void AudioService::set_listener_volume(float volume) {
    listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
    push_master();
}

void AudioService::listener_enabled(bool enabled) {
    // A count, not a flag: with two listeners enabled, disabling one leaves the sound on.
    listeners_ = std::max(0, listeners_ + (enabled ? 1 : -1));
    push_master();
}

void AudioService::set_mix_master(float volume) {
    mix_master_ = std::clamp(volume, 0.0f, 1.0f);
    push_master();
}

void AudioService::set_bus_volume(AudioBus bus, float volume) {
    float& v = bus_volume_[index(bus)];
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    if (clamped == v) return;
    v = clamped;
    // Scales from each voice's stored volume, so nothing is lost at low settings: a voice at 0.5
    // goes out at 0.2 with the bus at 0.4, and at 0.5 again with the bus at 1.
    for (const auto& [id, voice] : voices_)
        if (voice.bus == bus) backend_->set_volume(id, voice.volume * v);
}

void AudioService::push_master() {
    backend_->set_master_volume(master_volume());
}

}  // namespace sr
