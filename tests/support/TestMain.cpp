#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests look at log lines through sinks; stderr only gets what matters.
    sr::Log::set_stderr_level(sr::LogLevel::Error);
    return RUN_ALL_TESTS();
}
