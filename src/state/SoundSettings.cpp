/*
 * Ties each volume to its saved key and label, and turns the saved percents into the audio mix. A
 * change is saved first; apply then reads all three volumes back from the store, so the mix
 * follows what was stored.
 */
#include "state/SoundSettings.h"

#include <algorithm>

#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "state/PrefsStore.h"

namespace sr::sound_settings {

const IntKey& key(Volume v) {
    switch (v) {
        case Volume::Music:
            return keys::MusicVolume;
        case Volume::Effects:
            return keys::EffectsVolume;
        // Master leaves the switch for the final return, which also covers a value outside the
        // enum.
        case Volume::Master:
            break;
    }
    return keys::MasterVolume;
}

std::string_view label(Volume v) {
    switch (v) {
        case Volume::Music:
            return "MUSIC";
        case Volume::Effects:
            return "EFFECTS";
        case Volume::Master:
            break;
    }
    return "MASTER";
}

std::int32_t get(Volume v) {
    return PrefsStore::GetInt(key(v));
}

void set(Volume v, std::int32_t percent) {
    PrefsStore::SetInt(key(v), std::clamp<std::int32_t>(percent, 0, 100));
    apply(World::current());
}

void apply(World& world) {
    AudioService& audio = world.service_or_add<AudioService>();
    // The cast comes before the division, as whole numbers would turn 70 / 100 into 0 instead of
    // 0.7.
    auto share = [](Volume v) { return static_cast<float>(get(v)) / 100.0f; };
    audio.set_mix_master(share(Volume::Master));
    audio.set_bus_volume(AudioBus::Music, share(Volume::Music));
    audio.set_bus_volume(AudioBus::Effects, share(Volume::Effects));
}

}  // namespace sr::sound_settings
