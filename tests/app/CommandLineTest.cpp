#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "support/TempDir.h"

namespace sr {
namespace {

int run(std::vector<std::string> args) {
    args.insert(args.begin(), "skyramp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return run_app(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineTest, HeadlessRunForSomeSecondsExitsZero) {
    test::TempDir dir;
    EXPECT_EQ(run({"--headless", "--seconds", "0.5", "--store", dir.file("prefs.db")}), 0);
}

TEST(CommandLineTest, BadCommandLinesExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"}, {"--seconds", "soon"}, {"--seconds", "-3"},
        {"--seed", "x"},      {"stray-argument"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c), 2) << c[0];
}

TEST(CommandLineTest, AStoreThatCannotBeOpenedExitsThreeWithoutCrashing) {
    test::TempDir dir;
    EXPECT_EQ(run({"--headless", "--seconds", "0", "--store", "/proc/skyramp/prefs.db"}), 3);
}

}  // namespace
}  // namespace sr
