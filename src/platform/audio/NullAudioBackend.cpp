/*
 * Records clip names and counts stops without checking voice ids, so repeated stops all count.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace sr {

void NullAudioBackend::play(int, std::shared_ptr<const AudioClip> clip, float, float, bool) {
    // A null clip is recorded as an empty name.
    played_.push_back(clip ? clip->name() : std::string());
}

void NullAudioBackend::stop(int) {
    ++stops_;
}

void NullAudioBackend::set_volume(int, float) {}

}  // namespace sr
