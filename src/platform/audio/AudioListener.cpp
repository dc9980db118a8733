/*
 * Passes listener changes to the audio service: the static volume calls use the current world's
 * service, while enabling and disabling use the component's own world.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioService.h"

namespace sr {

void AudioListener::set_volume(float volume) {
    AudioService::instance().set_listener_volume(volume);
}

float AudioListener::volume() {
    return AudioService::instance().listener_volume();
}

void AudioListener::on_enable() {
    world().service_or_add<AudioService>().listener_enabled(true);
}

void AudioListener::on_disable() {
    world().service_or_add<AudioService>().listener_enabled(false);
}

}  // namespace sr
