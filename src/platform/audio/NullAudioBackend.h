#pragma once
// Plays nothing; keeps account of what it was asked, for headless runs and tests: each voice
// started (its clip, the volume it was heard at, its pitch) and the volume of those sounding.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sr {

class NullAudioBackend : public AudioBackend {
  public:
    struct Play {
        int voice = 0;
        std::string clip;
        std::shared_ptr<const AudioClip> sound;  // the clip itself
        float volume = 0;  // as started, after the player's bus volume
        float pitch = 1;  // as started
        bool loop = false;
    };

    void play(int voice, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
              bool loop) override;
    void stop(int voice) override;
    void set_volume(int voice, float volume) override;
    void set_master_volume(float volume) override { master_volume_ = volume; }

    // Names of the clips started, in order.
    const std::vector<std::string>& played() const { return played_; }
    const std::vector<Play>& plays() const { return plays_; }
    int stops() const { return stops_; }
    float master_volume() const { return master_volume_; }
    // The voice's volume now, and whether it was stopped (a one-shot that ran out is not told).
    float volume(int voice) const;
    bool stopped(int voice) const;

  private:
    std::vector<std::string> played_;
    std::vector<Play> plays_;
    std::unordered_map<int, float> volumes_;
    int stops_ = 0;
    float master_volume_ = 1;
};

}  // namespace sr
