#pragma once
// Plays clips on its object. play() starts the clip from its beginning (stopping what the
// source played before); play_one_shot() layers a clip over whatever plays. is_playing() is
// true while any of them sounds: for the clip's length (over the pitch) in the world's real
// time, or until stop() for a loop. Disabling the source (or its object) stops it; with
// play_on_awake it starts its clip each time it is enabled. A disabled source plays nothing.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class AudioClip;
enum class AudioBus;

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool play_on_awake = false;
    // The player's mix scales it by this bus's volume (the music or the effects).
    AudioBus bus{};

    float volume() const { return volume_; }
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    // At once for a playing loop (an engine); otherwise at the next play.
    void set_pitch(float pitch);

    void play();
    void play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale = 1);
    void stop();
    bool is_playing() const;
    // Seconds into the clip started by play() (0 when it is not playing).
    float time() const;

    void on_enable() override;
    void on_disable() override;

    static void bind(OperationTable<AudioSource>& ops);

  private:
    struct Voices {
        int main = 0;
        std::vector<int> one_shots;
    };
    double now() const;

    float volume_ = 1;
    float pitch_ = 1;
    Fresh<Voices> voices_;
};

}  // namespace sr
