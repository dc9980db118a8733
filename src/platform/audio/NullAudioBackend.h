#pragma once
// Plays nothing; counts what it was asked, for headless runs and tests.

#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sr {

class NullAudioBackend : public AudioBackend {
  public:
    void play(int voice, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
              bool loop) override;
    void stop(int voice) override;
    void set_volume(int voice, float volume) override;
    void set_master_volume(float volume) override { master_volume_ = volume; }

    // Names of the clips started, in order.
    const std::vector<std::string>& played() const { return played_; }
    int stops() const { return stops_; }
    float master_volume() const { return master_volume_; }

  private:
    std::vector<std::string> played_;
    int stops_ = 0;
    float master_volume_ = 1;
};

}  // namespace sr
