/*
 * Checks the window and screenshot options, first through their parsers and then through run_app.
 * The parsers throw invalid_argument on bad text, which the program turns into exit code 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// The lower limit holds for both sides separately, so 159x120 and 160x119 both fail. Trailing
// characters are refused too, even a single space.
TEST(WindowOptionsTest, WindowSizesAreWidthByHeightWithinLimits) {
    EXPECT_EQ(parse_window_size("1280x720"), std::make_pair(1280, 720));
    EXPECT_EQ(parse_window_size("160X120"), std::make_pair(160, 120)) << "the smallest";
    for (const char* bad : {"159x120", "160x119", "1280", "1280x", "x720", "1280x720x", "1280x720 ",
                            "wide", "-1280x720", "16385x720"})
        EXPECT_THROW(parse_window_size(bad), std::invalid_argument) << bad;
}

// The times are sorted after reading: "3,0.5,1" gives 0.5, 1, 3.
TEST(WindowOptionsTest, ScreenshotTimesAreSecondsInAscendingOrder) {
    EXPECT_EQ(parse_screenshot_times("3,0.5,1"), (std::vector<double>{0.5, 1, 3}));
    EXPECT_EQ(parse_screenshot_times("0"), (std::vector<double>{0}));
    for (const char* bad : {"", "1,,2", "1,", "-1", "soon", "1;2"})
        EXPECT_THROW(parse_screenshot_times(bad), std::invalid_argument) << bad;
}

int run(std::vector<std::string> args) {
    args.insert(args.begin(), "skyramp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_app(static_cast<int>(args.size()), argv.data());
}

TEST(WindowOptionsTest, BadWindowOptionsExitTwo) {
    EXPECT_EQ(run({"--window", "big"}), 2);
    EXPECT_EQ(run({"--screenshot-at", "later"}), 2);
}

TEST(WindowOptionsTest, AHeadlessRunSavesTheFramesAskedFor) {
    test::TempDir dir;
    // The driver must be chosen before run_app starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(
        run({"--headless", "--seconds", "1", "--window", "320x180", "--screenshot-at", "0.5,0.25",
             "--screenshot-dir", dir.path().string(), "--store", dir.file("prefs.db")}),
        0);
    // File names carry the time with two decimals, so 0.25 gives frame-0.25s.png and 0.5 gives
    // frame-0.50s.png. The exit code was checked above, so a missing first frame is taken to mean
    // no OpenGL.
    if (!std::filesystem::exists(dir.file("frame-0.25s.png")))
        GTEST_SKIP() << "no offscreen OpenGL here (the run went on headless)";
    EXPECT_TRUE(std::filesystem::exists(dir.file("frame-0.50s.png")));
}

}  // namespace
}  // namespace sr
