#pragma once
// The engine's shared random generator. The game never seeds it; a run is made repeatable
// with seed() (the --seed option).

#include <cstdint>
#include <string>

namespace sr {

class Random {
  public:
    static void seed(std::uint64_t seed);
    // Seed from the system's entropy (the default at start).
    static void seed_from_entropy();
    // Uniform float in [a, b], both ends included.
    static float range(float a, float b);
    // Uniform integer in [a, b); a when b <= a.
    static int range(int a, int b);
    // Uniform index in [0, n); 0 when n <= 0.
    static int index(int n) { return range(0, n); }
    // Uniform float in [0, 1], both ends included.
    static float value();
    // The generator's whole state, to go on later from the same point (a level laid again
    // exactly as before); set_state of a text state() did not give is ignored.
    static std::string state();
    static void set_state(const std::string& state);
};

}  // namespace sr
