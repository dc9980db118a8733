#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"

namespace sr {
namespace {

std::vector<float> draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::value());
    return out;
}

// A saved state goes on exactly where it was taken; text it did not give changes nothing.
TEST(RandomTest, AStateTakenGoesOnFromTheSamePointAndGarbageIsIgnored) {
    Random::seed_from_entropy();
    draws(3);
    const std::string at = Random::state();
    const std::vector<float> first = draws(20);
    EXPECT_NE(draws(20), first);
    Random::set_state(at);
    EXPECT_EQ(draws(20), first);

    Random::set_state(at);
    for (const char* bad : {"", "not a state", "1 2 3"}) {
        SCOPED_TRACE(bad);
        Random::set_state(bad);
    }
    EXPECT_EQ(draws(20), first) << "a bad state leaves the generator where it was";
}

}  // namespace
}  // namespace sr
