#pragma once
// Where voices are heard. The null backend (the default, and what tests use) only keeps
// account; the SDL2 backend mixes them into an audio device. Calls come from the main thread.

#include <memory>

namespace sr {

class AudioClip;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(int voice, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                      bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void set_volume(int voice, float volume) = 0;
    // A sounding voice's new pitch (the engine's loop follows the speed).
    virtual void set_pitch(int /*voice*/, float /*pitch*/) {}
    // The listener's volume (0 when no listener is enabled).
    virtual void set_master_volume(float volume) = 0;
};

}  // namespace sr
