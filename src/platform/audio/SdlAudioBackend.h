#pragma once
// Mixes the voices into the default SDL2 audio output device (the window build's backend).
// When no device can be opened the backend stays silent and says so in the log once.

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace sr {

class SdlAudioBackend : public AudioBackend {
  public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool is_open() const;
    int voice_count() const;  // voices still sounding in the mixer

    void play(int voice, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
              bool loop) override;
    void stop(int voice) override;
    void set_volume(int voice, float volume) override;
    void set_pitch(int voice, float pitch) override;
    void set_master_volume(float volume) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sr
