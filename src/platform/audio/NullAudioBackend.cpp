/*
 * Records playback requests instead of sounding them: the start history only grows, while the
 * volume map holds voices from play until stop.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace sr {

void NullAudioBackend::play(int voice, std::shared_ptr<const AudioClip> clip, float volume,
                            float pitch, bool loop) {
    // The name is read before the next line moves the clip away; a null clip is logged as an empty
    // name.
    played_.push_back(clip ? clip->name() : std::string());
    plays_.push_back({voice, played_.back(), std::move(clip), volume, pitch, loop});
    volumes_[voice] = volume;
}

void NullAudioBackend::stop(int voice) {
    ++stops_;
    volumes_.erase(voice);
}

void NullAudioBackend::set_volume(int voice, float volume) {
    // Unknown or stopped voices are ignored, so they do not reappear as sounding.
    if (auto it = volumes_.find(voice); it != volumes_.end()) it->second = volume;
}

float NullAudioBackend::volume(int voice) const {
    auto it = volumes_.find(voice);
    return it == volumes_.end() ? 0.0f : it->second;
}

bool NullAudioBackend::stopped(int voice) const {
    return volumes_.count(voice) == 0;
}

}  // namespace sr
