/*
 * Draws all numbers from one shared 64-bit Mersenne Twister, so each draw, of whichever kind,
 * moves the sequence on for later callers.
 */
#include "platform/core/Random.h"

#include <random>
#include <sstream>

namespace sr {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

void Random::seed(std::uint64_t seed) {
    engine().seed(seed);
}

void Random::seed_from_entropy() {
    std::random_device rd;
    // Two draws, one shifted into the high half, fill the 64-bit seed.
    engine().seed((std::uint64_t{rd()} << 32) ^ rd());
}

std::string Random::state() {
    std::ostringstream out;
    out << engine();
    return out.str();
}

void Random::set_state(const std::string& state) {
    std::istringstream in(state);
    // Read into a spare engine so that text that fails to parse leaves the shared one as it was.
    std::mt19937_64 e;
    if (in >> e) engine() = e;
}

float Random::value() {
    // 24 bits of mantissa, divided by 2^24 - 1 so that both 0 and 1 can come out.
    std::uint64_t bits = engine()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::range(float a, float b) {
    float t = value();
    float v = a + (b - a) * t;
    // Rounding must not leave the closed interval.
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

int Random::range(int a, int b) {
    // An empty range returns before drawing and leaves the sequence where it was. range(3, 7) has
    // span 4 and gives 3 to 6.
    if (b <= a) return a;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(engine()() % span));
}

}  // namespace sr
