#include "platform/camera/CameraNoise.h"

#include <cmath>

namespace sr {

namespace {
// Two sines per axis with unrelated frequencies and phases: smooth and never repeating soon.
struct Partial {
    double a, f, p;
};
constexpr Partial kWaves[6][2] = {
    {{0.65, 1.00, 0.11}, {0.35, 2.31, 0.53}}, {{0.65, 0.83, 0.37}, {0.35, 2.77, 0.19}},
    {{0.65, 1.17, 0.71}, {0.35, 3.13, 0.05}}, {{0.65, 0.91, 0.23}, {0.35, 2.59, 0.87}},
    {{0.65, 1.09, 0.61}, {0.35, 2.93, 0.41}}, {{0.65, 0.77, 0.95}, {0.35, 3.37, 0.29}},
};
}  // namespace

void CameraNoise::advance(float dt) {
    // Accumulated step by step, so a change of frequency gain alters the speed without making the
    // curves jump.
    run_->phase += static_cast<double>(dt) * frequency * frequency_gain;
}

Vec3 CameraNoise::wave(int first_axis, Vec3 amplitude) const {
    const float amp[3] = {amplitude.x, amplitude.y, amplitude.z};
    // The phase in whole cycles is dropped in double, so that the sines in float stay as
    // smooth after hours as at the start.
    float v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = 0;
        if (amp[i] == 0) continue;  // an axis that does not swing costs no sines
        float sum = 0;
        for (const Partial& w : kWaves[first_axis + i]) {
            const double cycles = run_->phase * w.f + w.p;
            const float turn = static_cast<float>(cycles - std::floor(cycles));
            sum += static_cast<float>(w.a) * std::sin(2 * 3.14159265f * turn);
        }
        v[i] = sum * amp[i];
    }
    return {v[0], v[1], v[2]};
}

Vec3 CameraNoise::position_offset() const {
    return wave(0, position_amplitude) * amplitude_gain;
}

Vec3 CameraNoise::rotation_offset() const {
    return wave(3, rotation_amplitude) * amplitude_gain;
}

}  // namespace sr
