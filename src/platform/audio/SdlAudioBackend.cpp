/*
 * Plays clips by mixing them in an SDL audio callback. The public methods edit a shared list of
 * voices on the caller's thread; SDL calls mix on its own thread, which sums the voices, advances
 * them and drops the finished ones. The device lock guards the list and the master volume, since
 * SDL holds it while the callback runs. With no device open, calls on voices return early and only
 * the master volume is stored.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace sr {

namespace {
// One playing sound. The shared pointer keeps the sample buffer alive until the voice is erased.
struct MixVoice {
    int id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per device frame
    // Kept so set_pitch can work out a new step without the clip.
    int clip_rate = 0;
    float volume = 1;
    bool loop = false;
};
}  // namespace

struct SdlAudioBackend::Impl {
    bool subsystem = false;
    SDL_AudioDeviceID device = 0;
    // Filled in by SDL_OpenAudioDevice while the device is still paused and only read afterwards,
    // so it needs no lock.
    SDL_AudioSpec device_format{};
    // Touched by the audio thread: only under the device lock.
    std::vector<MixVoice> voices;
    float master = 1;

    static void callback(void* user, Uint8* stream, int bytes) {
        static_cast<Impl*>(user)->mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(sizeof(float)));
    }

    void mix(float* out, int count) {
        const int channels = std::max<int>(1, device_format.channels);
        const int frames = count / channels;
        // The voices add into the buffer, so it has to start at zero; with no voices this is the
        // silence that plays.
        std::fill(out, out + count, 0.0f);
        for (MixVoice& v : voices) {
            const std::vector<float>& s = *v.samples;
            const double size = static_cast<double>(s.size());
            const float gain = v.volume * master;
            for (int f = 0; f < frames; ++f) {
                if (v.position >= size) {
                    if (!v.loop || size == 0) break;
                    // Takes off whole clip lengths and keeps the fraction, so the loop does not
                    // drift: with size 100, position 250.5 becomes 50.5.
                    v.position -=
                        size * static_cast<double>(static_cast<long long>(v.position / size));
                }
                // Truncating picks the sample at or before the position, without interpolation;
                // the same value goes to each device channel.
                float sample = s[static_cast<std::size_t>(v.position)] * gain;
                for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
                v.position += v.step;
            }
        }
        // Finished voices go after the walk, because erasing inside it would invalidate the loop.
        // Looping voices stay until stop.
        std::erase_if(voices, [](const MixVoice& v) {
            return !v.loop && v.position >= static_cast<double>(v.samples->size());
        });
        // Clamped once all voices are summed: two voices at 0.8 add up to 1.6 and come out as 1.
        for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning("audio: no SDL audio (", SDL_GetError(), "); sounds are silent");
        return;
    }
    impl_->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    // Only the frequency may differ from the request, SDL converts the rest, so mix can count on
    // float samples.
    impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &impl_->device_format,
                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    // The subsystem flag stays set here, so the destructor still shuts SDL audio down.
    if (impl_->device == 0) {
        log_warning("audio: cannot open an audio device (", SDL_GetError(), "); sounds are silent");
        return;
    }
    // SDL opens a device paused; callbacks start from here, once impl_ is fully set up.
    SDL_PauseAudioDevice(impl_->device, 0);
    log_info("audio: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?",
             " device at ", impl_->device_format.freq, " Hz, ",
             static_cast<int>(impl_->device_format.channels), " channels");
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing the device ends the callbacks, which hold a raw pointer to impl_, so it must come
    // before impl_ is destroyed.
    if (impl_->device) SDL_CloseAudioDevice(impl_->device);
    if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::is_open() const {
    return impl_->device != 0;
}

int SdlAudioBackend::voice_count() const {
    if (!impl_->device) return 0;
    SDL_LockAudioDevice(impl_->device);
    int n = static_cast<int>(impl_->voices.size());
    SDL_UnlockAudioDevice(impl_->device);
    return n;
}

void SdlAudioBackend::play(int voice, std::shared_ptr<const AudioClip> clip, float volume,
                           float pitch, bool loop) {
    if (!impl_->device || !clip) return;
    MixVoice v;
    v.id = voice;
    v.samples = clip->samples();  // rendered here, on the main thread
    // A 22050 Hz clip at pitch 1 on a 44100 Hz device steps 0.5, so each sample lasts two frames.
    // The floor of 0.01 keeps a zero or negative pitch from stalling the voice or running it
    // backwards.
    v.step = static_cast<double>(std::max(pitch, 0.01f)) * clip->sample_rate() /
             std::max(1, impl_->device_format.freq);
    v.clip_rate = clip->sample_rate();
    v.volume = volume;
    v.loop = loop;
    if (v.samples->empty()) return;
    SDL_LockAudioDevice(impl_->device);
    // Under the lock because push_back may reallocate the list that mix walks.
    impl_->voices.push_back(std::move(v));
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::stop(int voice) {
    if (!impl_->device) return;
    SDL_LockAudioDevice(impl_->device);
    std::erase_if(impl_->voices, [&](const MixVoice& v) { return v.id == voice; });
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::set_volume(int voice, float volume) {
    if (!impl_->device) return;
    SDL_LockAudioDevice(impl_->device);
    for (MixVoice& v : impl_->voices)
        if (v.id == voice) v.volume = volume;
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::set_pitch(int voice, float pitch) {
    if (!impl_->device) return;
    SDL_LockAudioDevice(impl_->device);
    // The position is left alone, so the sound carries on from where it is at the new speed.
    for (MixVoice& v : impl_->voices)
        if (v.id == voice)
            v.step = static_cast<double>(std::max(pitch, 0.01f)) * v.clip_rate /
                     std::max(1, impl_->device_format.freq);
    SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudioBackend::set_master_volume(float volume) {
    // No device means no audio thread, so the value can be written without a lock.
    if (!impl_->device) {
        impl_->master = volume;
        return;
    }
    SDL_LockAudioDevice(impl_->device);
    impl_->master = volume;
    SDL_UnlockAudioDevice(impl_->device);
}

}  // namespace sr
