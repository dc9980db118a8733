/*
 * Synthesizes the sounds, some as tone recipes and others sample by sample. Each is held in a
 * function-local static, so it is built on the first request and later requests get the same clip
 * with its samples. Noise starts from a fixed seed, so a sound is the same in every run.
 */
#include "platform/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sr {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kRate = AudioClip::kSampleRate;

// Deterministic noise in -1..1.
struct Noise {
    // Must not be zero: the shifts and xors below would then give zero for ever.
    std::uint32_t s = 0x2545f491u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// A zeroed buffer with the fraction of a sample cut off: 0.25 s is 5512 samples.
std::vector<float> frames(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Low-passed noise under a falling tone, dying away: thumps, hits and blasts.
std::shared_ptr<AudioClip> thump(const char* name, float seconds, float tone_from, float tone_to,
                                 float smoothing, float volume) {
    std::vector<float> s = frames(seconds);
    Noise n;
    float low = 0;
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / static_cast<double>(s.size());
        // Moves a share of the way to the new noise value. A small share, such as 0.05 for the
        // landing, gives a duller sound than the 0.3 of the impact.
        low += (n.next() - low) * smoothing;
        phase += (tone_from + (tone_to - tone_from) * t) / kRate;
        // The decay ends near 0.018; the rise over the first 40 samples, about 2 ms, avoids a
        // click at the start.
        double env = std::exp(-4.0 * t) * std::min(1.0, static_cast<double>(i) / 40.0);
        s[i] = static_cast<float>((0.6 * low + 0.5 * std::sin(kTau * phase)) * env * volume);
    }
    return AudioClip::from_samples(name, std::move(s));
}

}  // namespace

std::shared_ptr<AudioClip> GameSounds::click() {
    static auto c = AudioClip::tone("click", 1800, 0.03f, 0.35f, AudioClip::Wave::Triangle);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::coin() {
    static auto c = [] {
        // Two rising notes, the second held a little longer.
        std::vector<float> s = frames(0.22f);
        // The first note takes two fifths of the clip, about 0.088 s.
        const std::size_t split = s.size() * 2 / 5;
        double phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            double hz = i < split ? 988 : 1319;
            phase += hz / kRate;
            // Position within the current note, back to 0 at the split, so the second note is
            // struck afresh with its own decay.
            double local = i < split ? static_cast<double>(i) / split
                                     : static_cast<double>(i - split) / (s.size() - split);
            // The last 60 samples ramp down so the end doesn't click.
            double env = std::exp(-3.0 * local) * std::min(1.0, (s.size() - i) / 60.0);
            s[i] = static_cast<float>((phase - std::floor(phase) < 0.5 ? 0.3 : -0.3) * env);
        }
        return AudioClip::from_samples("coin", std::move(s));
    }();
    return c;
}

std::shared_ptr<AudioClip> GameSounds::countdown() {
    static auto c = AudioClip::tone("countdown", 660, 0.18f, 0.45f, AudioClip::Wave::Square);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::tick() {
    static auto c = AudioClip::tone("tick", 880, 0.08f);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::landing() {
    static auto c = thump("landing", 0.35f, 90, 45, 0.05f, 0.8f);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::impact() {
    static auto c = thump("impact", 0.25f, 160, 70, 0.3f, 0.7f);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::explosion() {
    static auto c = thump("explosion", 1.4f, 60, 25, 0.08f, 1.0f);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::engine() {
    static auto c = [] {
        // Whole periods of a 55 Hz hum with a few harmonics and a little roughness, so the
        // loop joins without a click.
        const int periods = 22;
        // 22 periods at 55 Hz last 0.4 s, which is exactly 8820 samples at this rate.
        const auto n = static_cast<std::size_t>(std::lround(periods * kRate / 55.0));
        std::vector<float> s(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The phase reaches 22 full turns at index n, just where the loop returns to sample 0.
            // The overtones must stay whole multiples of it, or the join would click.
            double ph = kTau * periods * static_cast<double>(i) / static_cast<double>(n);
            double v = 0.5 * std::sin(ph) + 0.25 * std::sin(2 * ph + 0.5) +
                       0.15 * std::sin(3 * ph + 1.1) + 0.08 * std::sin(5 * ph);
            s[i] = static_cast<float>(0.4 * v);
        }
        return AudioClip::from_samples("engine", std::move(s));
    }();
    return c;
}

// Names must match exactly, case included, and only the requested sound is built.
std::shared_ptr<AudioClip> GameSounds::by_name(std::string_view name) {
    if (name == "click") return click();
    if (name == "coin") return coin();
    if (name == "countdown") return countdown();
    if (name == "tick") return tick();
    if (name == "landing") return landing();
    if (name == "engine") return engine();
    if (name == "impact") return impact();
    if (name == "explosion") return explosion();
    return nullptr;
}

float GameSounds::engine_pitch(float speed_kmh, float top_speed_kmh) {
    // A top speed of 1 or less counts as 1, which avoids dividing by zero.
    float top = top_speed_kmh > 1 ? top_speed_kmh : 1;
    float t = std::clamp(std::fabs(speed_kmh) / top, 0.0f, 1.0f);
    // Ranges from 0.8 at rest to 2.4 at top speed and beyond; 90 of 180 gives 1.6.
    return 0.8f + 1.6f * t;
}

}  // namespace sr
