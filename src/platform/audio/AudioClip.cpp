/*
 * Builds a clip as a recipe and turns it into samples only when they are asked for. The factories
 * store a wave's parameters, a finished buffer or a generator. The buffer wins, then the
 * generator, then the wave, and the result is kept, so later calls return the same shared data.
 * Length is fixed at construction in all cases, so a voice can be timed without rendering
 * anything. Rendering writes mutable members without a lock, so a first samples() call must not
 * overlap another.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sr {

// A negative length becomes 0, which keeps the sample count computed in samples() from going below
// zero before its cast to an unsigned type.
AudioClip::AudioClip(std::string name, float length)
    : name_(std::move(name)), length_(std::max(0.0f, length)) {}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, float length) {
    return std::make_shared<AudioClip>(std::move(name), length);
}

std::shared_ptr<AudioClip> AudioClip::tone(std::string name, float frequency, float length,
                                           float volume, Wave wave) {
    return sweep(std::move(name), frequency, frequency, length, volume, wave);
}

std::shared_ptr<AudioClip> AudioClip::sweep(std::string name, float from_hz, float to_hz,
                                            float length, float volume, Wave wave) {
    auto c = std::make_shared<AudioClip>(std::move(name), length);
    c->wave_ = wave;
    c->from_hz_ = from_hz;
    c->to_hz_ = to_hz;
    c->volume_ = volume;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::noise_burst(std::string name, float length, float volume) {
    auto c = std::make_shared<AudioClip>(std::move(name), length);
    c->wave_ = Wave::Noise;
    c->volume_ = volume;
    c->decay_ = true;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::from_samples(std::string name, std::vector<float> samples,
                                                   int sample_rate) {
    // A rate of at least 1 keeps the division below valid. The length follows from the data: 11025
    // samples at 22050 per second give 0.5 s.
    sample_rate = std::max(1, sample_rate);
    auto c = std::make_shared<AudioClip>(
        std::move(name), static_cast<float>(samples.size()) / static_cast<float>(sample_rate));
    c->sample_rate_ = sample_rate;
    c->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::generated(std::string name, std::size_t frames,
                                                Generator make, int sample_rate) {
    sample_rate = std::max(1, sample_rate);
    auto c = std::make_shared<AudioClip>(
        std::move(name), static_cast<float>(frames) / static_cast<float>(sample_rate));
    c->sample_rate_ = sample_rate;
    // The length was already computed from frames, so the result is forced to that count; an empty
    // generator gives pure silence.
    c->make_ = [frames, make = std::move(make)] {
        std::vector<float> s = make ? make() : std::vector<float>();
        s.resize(frames, 0.0f);
        return s;
    };
    return c;
}

const std::shared_ptr<const std::vector<float>>& AudioClip::samples() const {
    if (samples_) return samples_;
    if (make_) {
        samples_ = std::make_shared<const std::vector<float>>(make_());
        // Drops the generator and whatever it captured. This comes after the samples are stored,
        // so a generator that throws stays in place for the next call.
        make_ = nullptr;
        return samples_;
    }
    auto n = static_cast<std::size_t>(std::lround(length_ * static_cast<float>(sample_rate_)));
    std::vector<float> out(n, 0.0f);
    if (wave_ != Wave::Silence && n > 0) {
        const double rate = sample_rate_;
        // 5 ms of ramp at each end, 110.25 samples at 22050. A short clip uses a quarter of its
        // samples instead (100 samples ramp over 25), so the two ramps never meet.
        const double fade =
            std::min(0.005 * rate, static_cast<double>(n) / 4);  // no clicks at the ends
        double phase = 0;
        std::uint32_t noise = 0x9e3779b9u;  // fixed seed: the same clip sounds the same every run
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(n);
            double hz = from_hz_ + (to_hz_ - from_hz_) * t;
            // Summing the step per sample keeps the wave continuous while the frequency changes.
            // At 441 Hz and 22050 samples per second each step is 0.02, so a cycle takes 50
            // samples. Phase must stay in [0, 1) for the square, triangle and saw formulas.
            phase += hz / rate;
            phase -= std::floor(phase);
            double v = 0;
            switch (wave_) {
                case Wave::Sine:
                    v = std::sin(2 * 3.14159265358979 * phase);
                    break;
                case Wave::Square:
                    v = phase < 0.5 ? 1 : -1;
                    break;
                case Wave::Triangle:
                    v = 4 * std::fabs(phase - 0.5) - 1;
                    break;
                case Wave::Saw:
                    v = 2 * phase - 1;
                    break;
                case Wave::Noise:
                    // Xorshift on 32 bits: a nonzero state never becomes zero, so the seed must
                    // not be 0. Dividing by 2^31 and subtracting 1 maps the state to between -1
                    // and 1.
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    v = static_cast<double>(noise) / 2147483648.0 - 1.0;
                    break;
                case Wave::Silence:
                    break;
            }
            double env = 1;
            // t runs from 0 towards 1, so the level falls to about 0.7% by the end whatever the
            // clip's length.
            if (decay_) env = std::exp(-5.0 * t);
            double di = static_cast<double>(i), dn = static_cast<double>(n - 1 - i);
            if (di < fade) env *= di / fade;
            if (dn < fade) env *= dn / fade;
            out[i] = static_cast<float>(v * env * volume_);
        }
    }
    samples_ = std::make_shared<const std::vector<float>>(std::move(out));
    return samples_;
}

}  // namespace sr
