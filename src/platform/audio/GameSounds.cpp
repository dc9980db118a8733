/*
 * Synthesises the game's sounds in code and hands out shared clips. The clip functions each give
 * AudioClip a name, a length in frames and a way to make the samples, and keep the result in a
 * static, so repeated calls share one clip. by_name turns a name into such a call, and prepare
 * uses it, with music, to have the samples rendered early. Playback goes through the world's
 * AudioService, while the remaining functions are plain arithmetic from speeds to volume, pitch
 * and gear.
 */
#include "platform/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"

namespace sr {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr int kRate = AudioClip::kSampleRate;
// The engine's loops: whole periods of its 55 Hz note.
constexpr int kEnginePeriods = 22;
// 22 periods at 55 Hz last 0.4 s; adding 0.5 rounds to the nearest frame instead of truncating. At
// 44100 frames a second that would be 17640.
constexpr std::size_t kEngineFrames = static_cast<std::size_t>(kEnginePeriods * kRate / 55.0 + 0.5);

// Deterministic noise in -1..1.
struct Noise {
    // The seed must not be zero: the shifts and xors in next() would then give zero for ever. Each
    // Noise starts from this same value, so a clip renders identically every time.
    std::uint32_t s = 0x2545f491u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it on zero.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// Fractions of a frame are dropped. The length declared to AudioClip and the buffer from frames()
// both come from here, so a clip must pass the same seconds to both for them to agree.
std::size_t count(float seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

std::vector<float> frames(float seconds) {
    return std::vector<float>(count(seconds), 0.0f);
}

// Low-passed noise under a falling tone, dying away: thumps, hits and blasts.
std::shared_ptr<AudioClip> thump(const char* name, float seconds, float tone_from, float tone_to,
                                 float smoothing, float volume) {
    // Captures by value, because the samples may be rendered after thump has returned and its
    // parameters are gone.
    return AudioClip::generated(name, count(seconds), [=] {
        std::vector<float> s = frames(seconds);
        Noise n;
        float low = 0;
        double phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            double t = static_cast<double>(i) / static_cast<double>(s.size());
            // One-pole low-pass: each frame moves this fraction of the way to the new noise value.
            // A small factor gives a dull rumble (0.05 for the landing), a larger one a sharper
            // crack (0.3 for the impact).
            low += (n.next() - low) * smoothing;
            // The phase is summed in cycles frame by frame, so the tone glides smoothly as its
            // frequency changes. The landing slides from 90 Hz to 45 Hz.
            phase += (tone_from + (tone_to - tone_from) * t) / kRate;
            // The decay reaches about 0.018 by the last frame, and the ramp over the first 40
            // frames avoids a click at the start.
            double env = std::exp(-4.0 * t) * std::min(1.0, static_cast<double>(i) / 40.0);
            s[i] = static_cast<float>((0.6 * low + 0.5 * std::sin(kTau * phase)) * env * volume);
        }
        return s;
    });
}

}  // namespace

std::shared_ptr<AudioClip> GameSounds::click() {
    static auto c = AudioClip::tone("click", 1800, 0.03f, 0.35f, AudioClip::Wave::Triangle);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::coin() {
    static auto c = AudioClip::generated("coin", count(0.22f), [] {
        // Two rising notes, the second held a little longer.
        std::vector<float> s = frames(0.22f);
        // Two fifths of 0.22 s: the first note lasts about 0.088 s and the second 0.132 s.
        const std::size_t split = s.size() * 2 / 5;
        double phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            double hz = i < split ? 988 : 1319;
            phase += hz / kRate;
            // Progress through the current note, restarting at 0 at the split so that the second
            // note is struck afresh.
            double local = i < split ? static_cast<double>(i) / split
                                     : static_cast<double>(i - split) / (s.size() - split);
            // Each note decays to about 0.05; the last 60 frames also ramp down, so the clip does
            // not end on a step.
            double env = std::exp(-3.0 * local) * std::min(1.0, (s.size() - i) / 60.0);
            // The fractional part of the phase picks the half of a square wave. The phase runs on
            // across the split, so changing notes does not restart the wave.
            s[i] = static_cast<float>((phase - std::floor(phase) < 0.5 ? 0.3 : -0.3) * env);
        }
        return s;
    });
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
    // Whole periods of a 55 Hz hum with a few harmonics and a little roughness, so the loop
    // joins without a click.
    static auto c = AudioClip::generated("engine", kEngineFrames, [] {
        const int periods = kEnginePeriods;
        const std::size_t n = kEngineFrames;
        std::vector<float> s(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Phase comes from the share of the buffer, not from 55 Hz, so exactly 22 periods fit
            // even when the frame count was rounded. The overtones below are whole multiples of it
            // and close at the loop point too.
            double ph = kTau * periods * static_cast<double>(i) / static_cast<double>(n);
            double v = 0.5 * std::sin(ph) + 0.25 * std::sin(2 * ph + 0.5) +
                       0.15 * std::sin(3 * ph + 1.1) + 0.08 * std::sin(5 * ph);
            s[i] = static_cast<float>(0.4 * v);
        }
        return s;
    });
    return c;
}

std::shared_ptr<AudioClip> GameSounds::engine_load() {
    // The hum's periods with odd harmonics and a little noise: a rasp under throttle.
    static auto c = AudioClip::generated("engine_load", kEngineFrames, [] {
        const int periods = kEnginePeriods;
        const std::size_t n = kEngineFrames;
        std::vector<float> s(n);
        Noise noise;
        float low = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double ph = kTau * periods * static_cast<double>(i) / static_cast<double>(n);
            double saw = 0;
            // Harmonics 1 to 7, each at 1/k strength, approximate a sawtooth.
            for (int k = 1; k <= 7; ++k) saw += std::sin(k * ph) / k;
            low += (noise.next() - low) * 0.2f;
            // The factor swings between 0 and 2 once per period, so the noise pulses with the
            // engine note instead of hissing steadily.
            s[i] = static_cast<float>(0.28 * saw + 0.08 * low * (1 + std::sin(ph)));
        }
        return s;
    });
    return c;
}

std::shared_ptr<AudioClip> GameSounds::squeal() {
    // A high whine wavering over hiss, whole periods of its wobble so it loops.
    static auto c = AudioClip::generated("squeal", count(0.5f), [] {
        std::vector<float> s = frames(0.5f);
        Noise n;
        double phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(s.size());
            // The pitch wavers four times per clip between 1160 and 1340 Hz. The wobble averages
            // out, so half a second at 1250 Hz advances 625 whole cycles and the tone meets itself
            // at the loop.
            phase += (1250 + 90 * std::sin(kTau * 4 * t)) / kRate;
            s[i] = static_cast<float>(0.22 * std::sin(kTau * phase) + 0.12 * n.next());
        }
        return s;
    });
    return c;
}

std::shared_ptr<AudioClip> GameSounds::go() {
    static auto c = AudioClip::tone("go", 1320, 0.45f, 0.5f, AudioClip::Wave::Square);
    return c;
}

std::shared_ptr<AudioClip> GameSounds::checkpoint() {
    static auto c = AudioClip::generated("checkpoint", count(0.36f), [] {
        std::vector<float> s = frames(0.36f);
        const double notes[3] = {784, 988, 1175};
        double phase = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Thirds of the clip: with 300 frames, frame 150 gives part 1, and the remainder below
            // gives local 0.5, halfway through the second note.
            const std::size_t part = std::min<std::size_t>(2, i * 3 / s.size());
            phase += notes[part] / kRate;
            const double local =
                static_cast<double>(i * 3 % s.size()) / static_cast<double>(s.size());
            const double env = std::exp(-2.5 * local) * std::min(1.0, (s.size() - i) / 80.0);
            s[i] = static_cast<float>(0.35 * std::sin(kTau * phase) * env);
        }
        return s;
    });
    return c;
}

std::shared_ptr<AudioClip> GameSounds::music(int track) {
    static std::shared_ptr<AudioClip> tracks[3];
    // Out-of-range tracks take the nearest one: -1 plays track 0 and 7 plays track 2.
    const int t = std::clamp(track, 0, 2);
    if (tracks[t]) return tracks[t];
    // Four bars of bass and an arpeggio over a I-vi-IV-V turn, at a tempo per track; whole
    // bars, so the loop joins on the beat.
    const double bpm[3] = {96, 128, 112};
    const double beat = 60.0 / bpm[t];
    // Sixteen beats: at 96 bpm a beat is 0.625 s and the tune 10 s; at 128 bpm it is 7.5 s.
    const auto n = static_cast<std::size_t>(std::lround(16 * beat * kRate));
    static const char* names[3] = {"music_menu", "music_level", "music_arena"};
    tracks[t] = AudioClip::generated(names[t], n, [t, beat, n] {
        const double roots[4] = {110.0, 92.5, 73.4, 82.4};  // A, F#, D, E
        std::vector<float> s(n);
        double bass = 0, lead = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double time = static_cast<double>(i) / kRate;
            const int b = static_cast<int>(time / beat);
            const double in_beat = time / beat - b;
            // Four beats to a bar and one root per bar, so beat 5 falls in bar 1 and takes 92.5
            // Hz.
            const double root = roots[(b / 4) % 4];
            bass += root / kRate;
            const double arp[4] = {2, 3, 4, 3};
            const double step = t == 1 ? in_beat * 2 : in_beat;  // eighths in a level
            // Track 1 has two steps a beat, so k runs 0, 1, 2, 3 over two beats: on the 110 Hz
            // root that is 220, 330, 440, 330 Hz. The other tracks have one step a beat and
            // alternate k between 0 and 2.
            const int k = static_cast<int>(step) % 2 + (b % 2) * 2;
            lead += root * arp[k] * (t == 2 ? 1.0 : 1.0) / kRate;
            // The lead's envelope restarts at each step, the bass accent below at each beat.
            const double pluck = std::exp(-6.0 * (step - std::floor(step)));
            const double thump = std::exp(-12.0 * in_beat);
            s[i] = static_cast<float>(0.22 * std::sin(kTau * bass) * (0.6 + 0.4 * thump) +
                                      0.1 * (lead - std::floor(lead) < 0.5 ? 1 : -1) * pluck);
        }
        return s;
    });
    return tracks[t];
}

GameSounds::EngineNote GameSounds::engine_note(float speed_kmh, float top_speed_kmh,
                                               float throttle) {
    // The top of each gear as a share of top speed; a change up drops the revs to where the
    // next gear's ratio puts them.
    static constexpr float kGearTop[5] = {0.2f, 0.38f, 0.56f, 0.77f, 1.0f};
    // Keeps the division below away from zero or negative top speeds.
    const float top = top_speed_kmh > 1 ? top_speed_kmh : 1;
    const float v = std::clamp(std::fabs(speed_kmh) / top, 0.0f, 1.0f);
    int g = 0;
    while (g < 4 && v > kGearTop[g]) ++g;
    // With a top speed of 180, 72 km/h gives v = 0.4, so third gear and 0.4 / 0.56 = 0.71 of its
    // range; note.revs is then about 0.75. Just past a share of 0.38, the change from second to
    // third drops this from 1 to about 0.68.
    const float revs = std::clamp(v / kGearTop[g], 0.0f, 1.0f);
    // Idle at a standstill, the red line at the top of each gear.
    const float idle = 0.12f;
    EngineNote note;
    note.gear = g + 1;
    note.revs = idle + (1 - idle) * revs;
    note.pitch = 0.7f + 1.5f * note.revs + 0.08f * std::clamp(throttle, 0.0f, 1.0f);
    return note;
}

// The tunes are not reachable here: "music_level" gives null.
std::shared_ptr<AudioClip> GameSounds::by_name(std::string_view name) {
    if (name == "click") return click();
    if (name == "coin") return coin();
    if (name == "countdown") return countdown();
    if (name == "tick") return tick();
    if (name == "landing") return landing();
    if (name == "engine") return engine();
    if (name == "impact") return impact();
    if (name == "explosion") return explosion();
    if (name == "engine_load") return engine_load();
    if (name == "squeal") return squeal();
    if (name == "go") return go();
    if (name == "checkpoint") return checkpoint();
    return nullptr;
}

int GameSounds::play(World& world, const std::shared_ptr<AudioClip>& clip, float volume) {
    // The start is stamped with unscaled time, the clock press_click compares against; both must
    // use the same one.
    return world.service_or_add<AudioService>().start(clip, std::clamp(volume, 0.0f, 1.0f), 1,
                                                      false, world.time().unscaled_time);
}

void GameSounds::press_click(World& world) {
    const double now = world.time().unscaled_time;
    // Matches on the clip's name, so the string must stay equal to the one in click(). Only a
    // click started before this call is noticed.
    if (world.service_or_add<AudioService>().last_start("click") >= now) return;
    play(world, click(), 0.8f);
}

// For example, 15 m/s gives 0.2 + 0.8 * 0.5 = 0.6.
float GameSounds::impact_volume(float relative_speed) {
    // 5 m/s is the least the vehicle calls an impact; 25 m/s (90 km/h) is a full crash.
    return 0.2f + 0.8f * std::clamp((relative_speed - 5.0f) / 20.0f, 0.0f, 1.0f);
}

// For example, 7 m/s gives 0.45 + 0.55 * 0.5 = 0.725.
float GameSounds::landing_volume(float vertical_speed) {
    // A hard landing starts at about 4 m/s; from 10 m/s down it is as loud as it gets.
    return 0.45f + 0.55f * std::clamp((vertical_speed - 4.0f) / 6.0f, 0.0f, 1.0f);
}

void GameSounds::prepare() {
    // Each name here must be known to by_name, since its result is used without a null check. A
    // new clip has to be added in both places.
    for (const char* name : {"click", "coin", "countdown", "tick", "landing", "engine", "impact",
                             "explosion", "engine_load", "squeal", "go", "checkpoint"})
        by_name(name)->samples();
    for (int t = 0; t < 3; ++t) music(t)->samples();
}

// A gearless alternative to engine_note: 0.8 at rest, 1.6 at half of top speed and 2.4 from top
// speed up.
float GameSounds::engine_pitch(float speed_kmh, float top_speed_kmh) {
    float top = top_speed_kmh > 1 ? top_speed_kmh : 1;
    float t = std::clamp(std::fabs(speed_kmh) / top, 0.0f, 1.0f);
    return 0.8f + 1.6f * t;
}

}  // namespace sr
