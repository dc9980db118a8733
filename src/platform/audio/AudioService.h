#pragma once
// The audio of one world: the backend the voices go to, the voices that are sounding, and the
// listener (its global volume, and whether an enabled listener exists at all: with none,
// nothing is heard). Voices are timed on the world's real-time clock, so a sound plays out
// while the game is frozen at time scale 0, and headless runs time it exactly.
//
// The player's mix sits on top: a master volume over everything, and one volume per bus (the
// music, the effects) over the voices started on it. A voice is heard at its own volume times
// its bus's; the game's listener volume (0 while a result panel is shown) times the master.
//
// A plain service (not a System): game code may create it at any point of the frame.

#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/core/World.h"

namespace sr {

class AudioClip;
class NullAudioBackend;

enum class AudioBus { Effects, Music };

class AudioService : public Service {
  public:
    AudioService();
    ~AudioService() override;

    // The current world's audio (added when missing).
    static AudioService& instance();

    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    // The null backend when it is the one in use (tests read what it was asked).
    NullAudioBackend* null_backend();

    // Starts a voice at real time `now`; returns its id (0 when nothing can play).
    int start(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop,
              double now, AudioBus bus = AudioBus::Effects);
    void stop(int voice);
    // Real time at which a clip of this name last started (-inf when none has).
    double last_start(const std::string& clip) const;
    bool playing(int voice, double now) const;
    // Seconds since the voice started, 0 for an unknown one.
    double elapsed(int voice, double now) const;
    void set_volume(int voice, float volume);
    // Meant for loops: a one-shot keeps the end time its start pitch gave it.
    void set_pitch(int voice, float pitch);

    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);
    void listener_enabled(bool enabled);
    int enabled_listeners() const { return listeners_; }
    // What reaches the speakers: the listener's volume times the player's master, or 0
    // without an enabled listener.
    float master_volume() const { return listeners_ > 0 ? listener_volume_ * mix_master_ : 0.0f; }

    // The player's mix, each 0..1 (values outside are clamped); applied to what sounds at once.
    void set_mix_master(float volume);
    float mix_master() const { return mix_master_; }
    void set_bus_volume(AudioBus bus, float volume);
    float bus_volume(AudioBus bus) const { return bus_volume_[index(bus)]; }

  private:
    struct Voice {
        double start = 0;
        double end = std::numeric_limits<double>::infinity();
        AudioBus bus = AudioBus::Effects;
        float volume = 1;  // the source's, before the bus
    };
    static int index(AudioBus bus) { return bus == AudioBus::Music ? 1 : 0; }
    void push_master();

    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<int, Voice> voices_;
    std::unordered_map<std::string, double> last_start_;
    int next_voice_ = 1;
    float listener_volume_ = 1;
    int listeners_ = 0;
    float mix_master_ = 1;
    float bus_volume_[2] = {1, 1};
};

}  // namespace sr
