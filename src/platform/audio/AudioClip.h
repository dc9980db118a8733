#pragma once
// A sound: a name, a length, and mono samples. The game's sounds are generated here (tones,
// sweeps, noise bursts, or any generator of samples of a known count); a clip may also be
// silent (only a name and a length), which is all headless runs need. Samples are rendered
// on first use, on the thread that asks (the main thread: backends ask when a voice starts,
// unless the clip was prepared before), so a run that never hears a clip never renders it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sr {

class AudioClip {
  public:
    enum class Wave { Sine, Square, Triangle, Saw, Noise, Silence };
    static constexpr int kSampleRate = 22050;

    // A silent clip of `length` seconds.
    AudioClip(std::string name, float length);

    static std::shared_ptr<AudioClip> silent(std::string name, float length);
    static std::shared_ptr<AudioClip> tone(std::string name, float frequency, float length,
                                           float volume = 0.5f, Wave wave = Wave::Sine);
    // From `from_hz` to `to_hz` over the clip.
    static std::shared_ptr<AudioClip> sweep(std::string name, float from_hz, float to_hz,
                                            float length, float volume = 0.5f,
                                            Wave wave = Wave::Sine);
    // Noise that dies away: a hit, a landing, an explosion.
    static std::shared_ptr<AudioClip> noise_burst(std::string name, float length,
                                                  float volume = 0.5f);
    static std::shared_ptr<AudioClip> from_samples(std::string name, std::vector<float> samples,
                                                   int sample_rate = kSampleRate);
    // `frames` samples made by `make` when first asked for (a result of another size is cut
    // or padded with silence to it).
    using Generator = std::function<std::vector<float>()>;
    static std::shared_ptr<AudioClip> generated(std::string name, std::size_t frames,
                                                Generator make, int sample_rate = kSampleRate);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int sample_rate() const { return sample_rate_; }
    const std::shared_ptr<const std::vector<float>>& samples() const;

  private:
    std::string name_;
    float length_ = 0;
    int sample_rate_ = kSampleRate;
    Wave wave_ = Wave::Silence;
    float from_hz_ = 0, to_hz_ = 0, volume_ = 0;
    bool decay_ = false;
    mutable Generator make_;
    mutable std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace sr
