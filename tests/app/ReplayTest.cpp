// Replays: the file format, a recorded run played back in another process, and the refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunApp.h"
#include "app/App.h"
#include "app/Replay.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/store/Database.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::read_json;
using test::run;

// The run in a process of its own, its stderr kept in `err`; its exit code.
int run_in_child(const std::vector<std::string>& args, const std::string& err) {
    // Pending stdio text is copied into the child by fork, and the freopen calls there would write
    // it out a second time. Flushing all streams first leaves the child nothing to repeat.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // 99 marks a failed redirection, apart from the 0 and 2 that the tests expect from a run.
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(99);
        if (!std::freopen("/dev/null", "w", stdout)) _exit(99);
        // _exit ends the child here; returning would let it carry on with the remaining tests as a
        // second copy of the test program, and exit would run the parent's cleanup handlers.
        _exit(run(args));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so it gives -1, which matches neither an
    // expected success nor an expected refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the bytes unchanged, so encoded files can be compared and decoded. A file that can't be
// opened gives an empty string, and the caller's own check then fails.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The coin balance straight from the store file, or -1 when it has no Coins row, so a missing row
// differs from a balance of zero.
int coins_in(const std::string& path) {
    Database db(path);
    auto q = db.prepare("SELECT value FROM prefs WHERE key = 'Coins'");
    return q.step() ? static_cast<int>(q.column_int(0)) : -1;
}

// Header and actions are the same for any `frames`; only the inputs grow. Throttle changes at
// frame 100 and tilt at 901, so a run must pass 901 frames to exercise both.
ReplayData sample_run(std::size_t frames) {
    ReplayData d;
    d.content = "0123456789abcdef";
    d.seed = 7;
    d.level = 3;
    d.vehicle = 2;
    d.driver = 1;
    // The third number is the largest unsigned 64-bit value, which a double can't hold exactly.
    d.random_state = "1 2 18446744073709551615 3";
    // This has no exact binary form, so a phase rounded on its way through the file would fail the
    // exact comparison.
    d.phase = 0.0133333;
    d.revive = true;
    d.checkpoint = {1, 2, 3.5f};
    d.checkpoint_name = "Checkpoint";
    d.time_ms = 12340;
    d.coins = 5;
    d.checkpoints = 1;
    d.actions = {{0, "BriefOk"}, {500, "ResetButton"}};
    // Steer differs between neighbouring frames (0, 0.1 up to 0.6, then 0 again), so no two frames
    // in a row are equal and none can share an entry.
    for (std::size_t i = 0; i < frames; ++i)
        d.frames.push_back({.throttle = i < 100 ? 0.f : 1.f,
                            .brake = 0,
                            .steer = static_cast<float>(i % 7) * 0.1f,
                            .tilt = i > 900 ? -1.f : 0.f,
                            .handbrake = i % 300 == 0});
    return d;
}

TEST(ReplayTest, AReplayReadsBackAsItWasWritten) {
    const ReplayData d = sample_run(1000);
    const ReplayData back = ReplayData::decode(d.encode());
    // sample_run never sets the version, so this shows that a replay carries the game's version
    // without the caller's help.
    EXPECT_EQ(back.version, kGameVersion);
    EXPECT_EQ(back.content, d.content);
    EXPECT_EQ(back.seed, d.seed);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.vehicle, 2);
    EXPECT_EQ(back.driver, 1);
    EXPECT_EQ(back.random_state, d.random_state);
    EXPECT_EQ(back.phase, d.phase) << "the step phase comes back bit for bit";
    EXPECT_TRUE(back.revive);
    EXPECT_EQ(back.checkpoint.z, 3.5f);
    EXPECT_EQ(back.checkpoint_name, "Checkpoint");
    EXPECT_EQ(back.time_ms, 12340);
    ASSERT_EQ(back.actions.size(), 2u);
    EXPECT_EQ(back.actions[1].frame, 500u);
    EXPECT_EQ(back.actions[1].button, "ResetButton");
    // The sizes must match before the loop below indexes both vectors.
    ASSERT_EQ(back.frames.size(), d.frames.size());
    for (std::size_t i = 0; i < d.frames.size(); ++i) ASSERT_EQ(back.frames[i], d.frames[i]) << i;
}

TEST(ReplayTest, RunsOfEqualInputsTakeOneEntry) {
    ReplayData held = sample_run(0);
    held.frames.assign(7200, DrivingInput{.throttle = 1});  // two minutes on the throttle
    // Same header and actions as `held`, but no frames, so subtracting its size leaves what the
    // 7200 frames cost.
    ReplayData idle = sample_run(0);
    // The sizes are unsigned: if `held` came out shorter, the difference would wrap to a huge
    // number and fail too.
    EXPECT_LT(held.encode().size() - idle.encode().size(), 12u);
}

TEST(ReplayTest, DamagedFilesAreRefusedWithTheirFault) {
    const std::string good = sample_run(400).encode();
    struct Case {
        std::string bytes;
        const char* fault;
    };
    // Each case gets one stage further than the last kind: no signature, a header that stops
    // partway, inputs missing their last 3 bytes, and a header that is valid JSON but with a
    // number as its version and nothing else.
    const Case cases[] = {
        {"", "not a skyramp replay"},
        {"PNG\n", "not a skyramp replay"},
        {good.substr(0, 40), "header cut short"},
        {good.substr(0, good.size() - 3), "inputs cut short"},
        {"SKYRAMP-REPLAY 1\n{\"version\": 3}\n", "bad header"},
    };
    for (const Case& c : cases) {
        try {
            ReplayData::decode(c.bytes);
            // Reached only when decode returns without throwing. An exception other than
            // ReplayError isn't caught here, and gtest reports it as a failure.
            ADD_FAILURE() << "accepted: " << c.fault;
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

// Level 1 driven by the autopilot, then its replay played in another process.
class RecordedRunTest : public ::testing::Test {
  protected:
    // One recorded run serves all the tests of the fixture, so they may add files to the directory
    // but must leave its store and recorded replays as they are.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        ASSERT_EQ(run({"--headless", "--store", dir_->file("p.db"), "--seed", "7", "--autoplay",
                       "1", "--summary", dir_->file("s.json")}),
                  0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string replay(const char* name) {
        return dir_->file("replays/" + std::string(name));
    }
    static test::TempDir* dir_;
};
test::TempDir* RecordedRunTest::dir_ = nullptr;

TEST_F(RecordedRunTest, ACompletedRunIsKeptAsTheLastAndTheBest) {
    const ReplayData last = ReplayData::decode(slurp(replay("level1-last.replay")));
    EXPECT_EQ(slurp(replay("level1-best.replay")), slurp(replay("level1-last.replay")))
        << "the first completion is also the best";
    const nlohmann::json s = read_json(dir_->file("s.json"));
    EXPECT_EQ(last.level, 1);
    EXPECT_EQ(last.seed, 7u);
    // The replay is checked against two separate witnesses: the time against the store's record,
    // the coins and checkpoints against the level's summary.
    EXPECT_EQ(last.time_ms, s["store"]["BestTime1_0"]);
    EXPECT_EQ(last.coins, s["levels"][0]["coins_picked"]);
    EXPECT_EQ(last.checkpoints, s["levels"][0]["checkpoints"]);
    // The setup passes no --levels, so the run was recorded on the default level file.
    EXPECT_EQ(last.content, content_hash_of_file(LevelLoader::default_path()));
}

TEST_F(RecordedRunTest, ItsReplayReproducesTheResultInAnotherProcess) {
    const std::string out = dir_->file("r.json");
    // Read before the child starts. The child is given this same store, so a payment into it would
    // show when the balance is read again.
    const int coins = coins_in(dir_->file("p.db"));
    ASSERT_EQ(run_in_child({"--replay", replay("level1-best.replay"), "--store", dir_->file("p.db"),
                            "--headless", "--summary", out},
                           dir_->file("r.err")),
              0)
        << slurp(dir_->file("r.err"));
    const nlohmann::json s = read_json(out);
    EXPECT_TRUE(s["replay"]["reproduced"].get<bool>());
    // Whole objects are compared, so an additional or missing key fails as well as a differing
    // value.
    EXPECT_EQ(s["replay"]["replayed"],
              (nlohmann::json{{"complete", true},
                              {"time_ms", s["replay"]["recorded"]["time_ms"]},
                              {"coins", s["replay"]["recorded"]["coins"]},
                              {"checkpoints", s["replay"]["recorded"]["checkpoints"]}}));
    EXPECT_EQ(s["levels"][0]["result"], "complete");
    EXPECT_EQ(coins_in(dir_->file("p.db")), coins) << "a replay plays in a store of its own";
    EXPECT_FALSE(std::filesystem::exists(dir_->file("replays/level1-last.replay.tmp")));
}

TEST_F(RecordedRunTest, AnotherVersionOrLevelFileIsRefused) {
    // Another version: the header says so.
    ReplayData old = ReplayData::decode(slurp(replay("level1-last.replay")));
    // Only the version changes; the content hash still fits the level file, so the refusal can
    // come from nothing but the version.
    old.version = "skyramp-0.9.0";
    const std::string old_path = dir_->file("old.replay");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(old_path, std::ios::binary) << old.encode();
    EXPECT_EQ(run_in_child({"--replay", old_path, "--headless"}, dir_->file("v.err")), 2);
    EXPECT_NE(slurp(dir_->file("v.err")).find("recorded by skyramp-0.9.0"), std::string::npos)
        << slurp(dir_->file("v.err"));

    // Another level file: one byte more is other content.
    const std::string levels = dir_->file("levels.json");
    // Trailing white space is still valid JSON, so the level file parses as before and only its
    // hash differs.
    std::ofstream(levels, std::ios::binary) << slurp(LevelLoader::default_path()) << " ";
    EXPECT_EQ(
        run_in_child({"--replay", replay("level1-last.replay"), "--levels", levels, "--headless"},
                     dir_->file("c.err")),
        2);
    EXPECT_NE(slurp(dir_->file("c.err")).find("recorded on another level file"), std::string::npos)
        << slurp(dir_->file("c.err"));
}

TEST_F(RecordedRunTest, TheBestRunLeavesAGhostThatChangesNothingInTheLevel) {
    const std::vector<GhostPose> poses =
        decode_ghost(slurp(dir_->file("replays/level1-best.ghost")));
    const ReplayData best = ReplayData::decode(slurp(replay("level1-best.replay")));
    // A pose every 0.1 s (5 steps) from the release, at 0 s, up to the step before the finish.
    const int steps = best.time_ms / 20;
    // Adding 4 rounds the division up, as step 0 has a pose too. A time of 12340 ms is 617 steps,
    // and (617 + 4) / 5 gives 124 poses, at steps 0, 5 and so on to 615.
    EXPECT_EQ(static_cast<int>(poses.size()), (steps + 4) / 5);
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(poses.empty());
    EXPECT_GT(poses.back().position.z - poses.front().position.z, 100)
        << "it drives down the track";

    // The same level driven again from copies of the store, one with the ghost, one without.
    auto again = [&](const std::string& name, bool ghost) {
        // Each call gets a directory of its own, so the second run doesn't start from a store the
        // first has already changed.
        test::TempDir* d = new test::TempDir;
        std::filesystem::copy_file(dir_->file("p.db"), d->file("p.db"));
        // copy_file doesn't create missing folders. The folder is made in both cases, so the ghost
        // file is the only difference between the two.
        std::filesystem::create_directories(d->file("replays"));
        if (ghost)
            std::filesystem::copy_file(dir_->file("replays/level1-best.ghost"),
                                       d->file("replays/level1-best.ghost"));
        EXPECT_EQ(run({"--headless", "--store", d->file("p.db"), "--seed", "9", "--autoplay", "1",
                       "--summary", d->file(name)}),
                  0);
        // The summary lies inside the temporary directory, so it is read before that is deleted.
        std::string summary = slurp(d->file(name));
        delete d;
        return summary;
    };
    const std::string with = again("with.json", true);
    // The summaries are compared as text, so a change in any value they report counts.
    EXPECT_EQ(with, again("without.json", false)) << "the ghost touches nothing";
}

// Pauses, a reset and the tutorial's frozen pages come back in the replay as they were.
TEST(ReplayRunTest, ARunWithPausesAndAResetReplaysToTheSameResult) {
    test::TempDir dir;
    const std::string script = dir.file("s.txt");
    std::ofstream(script) << "0.5 press BriefOk\n0 autopilot on\n"
                             "30 press PauseButton\n3 press ResumeButton\n"
                             "4 press ResetButton\n"
                             "2 press PauseButton\n1 press ResumeButton\n";
    ASSERT_EQ(run({"--headless", "--store", dir.file("p.db"), "--seed", "5", "--scene", "2",
                   "--script", script, "--seconds", "90", "--summary", dir.file("s.json")}),
              0);
    const nlohmann::json s = read_json(dir.file("s.json"));
    ASSERT_EQ(s["levels"][0]["result"], "complete") << s.dump();
    const ReplayData d = ReplayData::decode(slurp(dir.file("replays/level1-last.replay")));
    // Six presses come from seven script lines: switching the autopilot on is no button and leaves
    // no action.
    std::vector<std::string> pressed;
    for (const ReplayAction& a : d.actions) pressed.push_back(a.button);
    EXPECT_EQ(pressed, (std::vector<std::string>{"BriefOk", "PauseButton", "ResumeButton",
                                                 "ResetButton", "PauseButton", "ResumeButton"}));
    // No --store is passed here, so the replay has to reproduce without the store it was recorded
    // in.
    ASSERT_EQ(run_in_child({"--replay", dir.file("replays/level1-last.replay"), "--headless",
                            "--summary", dir.file("r.json")},
                           dir.file("r.err")),
              0)
        << slurp(dir.file("r.err"));
    EXPECT_TRUE(read_json(dir.file("r.json"))["replay"]["reproduced"].get<bool>());
}

TEST(GhostFileTest, PosesReadBackAndDamageReadsAsNoGhost) {
    // The first rotation is a unit quaternion, 60 degrees about y (sin 30 = 0.5, cos 30 =
    // 0.8660254); the second keeps its defaults.
    std::vector<GhostPose> poses = {{{1, 2, 3}, {0, 0.5f, 0, 0.8660254f}}, {{4, 5, 6}, {}}};
    const std::string bytes = encode_ghost(poses);
    const std::vector<GhostPose> back = decode_ghost(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].position.y, 2);
    EXPECT_EQ(back[0].rotation.w, 0.8660254f);
    EXPECT_EQ(back[1].position.z, 6);
    // Unlike ReplayData::decode, which throws, decode_ghost answers damaged bytes with an empty
    // list, so callers have to check for empty.
    EXPECT_TRUE(decode_ghost(bytes.substr(0, bytes.size() - 1)).empty());
    EXPECT_TRUE(decode_ghost("SKYRAMP-REPLAY 1\n").empty());
}

TEST_F(RecordedRunTest, ReplaysFollowTheStore) {
    // The folder sits beside the store file, which is why the fixture finds its replays in the
    // directory that holds p.db.
    EXPECT_EQ(replay_folder_for(dir_->file("p.db")), dir_->file("replays"));
    EXPECT_TRUE(std::filesystem::exists(replay("level1-last.replay")));
}

}  // namespace
}  // namespace sr
