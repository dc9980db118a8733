// Autoplay killed with SIGKILL at random moments, then started again on the same store, over
// and over: the store always opens as it was, and coins and unlocks never go backwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// A run of the game in a child process; returns its pid.
pid_t start_game(const std::string& store, unsigned seed) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<std::string> args = {"skyramp", "--headless", "--autoplay", "--store", store,
                                     "--seed", std::to_string(seed)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    reset_statics();
    _exit(run_app(static_cast<int>(args.size()), argv.data()));
}

TEST(ChaosTest, KilledRunsNeverLoseProgressOrDamageTheStore) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.db");
    std::mt19937 rng(31);
    // A run of one level takes some tens of milliseconds here: most die part-way.
    std::uniform_int_distribution<int> kill_after_ms(1, 80);
    int coins = 0, unlocked = 1, killed = 0, finished = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = start_game(store, static_cast<unsigned>(round));
        const int wait_ms = kill_after_ms(rng);
        int status = 0;
        // Kill it at the chosen moment unless it has ended by then.
        for (int t = 0; t < wait_ms && waitpid(pid, &status, WNOHANG) == 0; ++t)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (kill(pid, SIGKILL) == 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status))
            ++killed;
        else
            ++finished;

        KeyValueStore opened(store);  // throws if it cannot be opened
        EXPECT_TRUE(opened.set_aside_path().empty()) << "the store was damaged";
        const int now_coins = opened.get_int("Coins", 0);
        const int now_unlocked = opened.get_int("LevelsUnlocked", 1);
        EXPECT_GE(now_coins, coins);
        EXPECT_GE(now_unlocked, unlocked);
        coins = now_coins;
        unlocked = now_unlocked;
    }
    EXPECT_GT(killed, 0);
    EXPECT_GT(coins, 0) << "no run got as far as a reward";
    std::printf("chaos: %d killed, %d ended on their own; %d coins, level %d unlocked\n", killed,
                finished, coins, unlocked);
}

}  // namespace
}  // namespace sr
