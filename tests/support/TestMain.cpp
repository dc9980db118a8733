#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "state/GameLayers.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests look at log lines through sinks; stderr only gets what matters.
    sr::Log::set_stderr_level(sr::LogLevel::Error);
    // As the game does at start: game code looks its layers up by name.
    sr::register_game_layers();
    return RUN_ALL_TESTS();
}
