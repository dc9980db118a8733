// The replay viewer: every speed ends where 1x does, the cameras cycle and film the car, and a
// pause stops the run's clock.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Replay.h"
#include "app/ReplayViewer.h"
#include "e2e/RunKit.h"
#include "level/TimeTrial.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "support/RunApp.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::read_json;

// Records one autopilot run for the whole suite; each test then plays that same replay, either
// through the command line with watched() or in this process with Watch.
class ReplayViewerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        ASSERT_EQ(test::run({"--headless", "--store", dir_->file("p.db"), "--seed", "7",
                             "--autoplay", "1"}),
                  0);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string replay() { return dir_->file("replays/level1-last.replay"); }
    // The replay played headless at a speed from a camera: its summary.
    static nlohmann::json watched(const std::string& speed, const std::string& camera) {
        // Speed and camera are part of the name, as in w-0.25-trackside.json, so a later playback
        // doesn't overwrite the summary of an earlier one.
        const std::string out = dir_->file("w-" + speed + "-" + camera + ".json");
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns JSON.
        EXPECT_EQ(test::run({"--replay", replay(), "--headless", "--replay-speed", speed,
                             "--replay-camera", camera, "--summary", out}),
                  0)
            << speed << "x from " << camera;
        return read_json(out);
    }
    static test::TempDir* dir_;
};
test::TempDir* ReplayViewerTest::dir_ = nullptr;

TEST_F(ReplayViewerTest, EverySpeedAndCameraEndsTheRunAsItEndsAtNormalSpeed) {
    const nlohmann::json normal = watched("1", "chase");
    // The reference itself has to match the recording; otherwise the other speeds could agree with
    // it and all be wrong.
    ASSERT_TRUE(normal["replay"]["reproduced"].get<bool>());
    struct Case {
        const char* speed;
        const char* camera;
    };
    // Covers the slowest and fastest speeds used here, 0.25 and 4, and all three cameras.
    for (const Case& c : {Case{"4", "chase"}, Case{"0.25", "trackside"}, Case{"0.5", "orbit"},
                          Case{"2", "trackside"}}) {
        const nlohmann::json s = watched(c.speed, c.camera);
        EXPECT_EQ(s["replay"], normal["replay"]) << c.speed << "x from " << c.camera;
        EXPECT_EQ(s["levels"], normal["levels"]) << c.speed << "x from " << c.camera;
        EXPECT_EQ(s["store"], normal["store"]) << c.speed << "x from " << c.camera;
    }
}

TEST_F(ReplayViewerTest, AnUnknownSpeedOrCameraIsRefused) {
    // 3 lies between the accepted 2 and 4, so the speeds are a fixed set and not a range. A nan
    // compares false with everything, so a plain lower and upper bound test could miss it.
    for (const char* speed : {"3", "0", "-1", "8", "nan"})
        EXPECT_EQ(test::run({"--replay", replay(), "--headless", "--replay-speed", speed}), 2)
            << speed;
    EXPECT_EQ(test::run({"--replay", replay(), "--headless", "--replay-camera", "drone"}), 2);
    EXPECT_EQ(test::run({"--headless", "--replay-camera", "orbit"}), 2) << "only with --replay";
}

// Headless, from the completion panel: WATCH REPLAY pressed through the hit test, the run
// plays again from the trackside, and at its end the game is back on the menu, the player's
// store as the run left it.
TEST(ReplayWatchScriptTest, WatchReplayFromThePanelHeadlessGoesBackToTheMenuAtItsEnd) {
    test::TempDir dir;
    const std::string script = dir.file("watch.txt");
    // The script waits for the panel and for the scene, so it doesn't depend on how long the run
    // or its playback takes.
    std::ofstream(script) << "0 autopilot on\n"
                             "0 wait-active LevelCompleteP 200\n"
                             "4 press WatchReplayButton\n"
                             "1 key C\n"
                             "0 wait-scene 1 120\n"
                             "1 quit\n";
    ASSERT_EQ(test::run({"--headless", "--store", dir.file("p.db"), "--seed", "7", "--scene",
                         "Gameplay", "--script", script, "--summary", dir.file("s.json")}),
              0);
    const nlohmann::json s = read_json(dir.file("s.json"));
    EXPECT_EQ(s["scene"]["name"], "MainMenu");
    // Must stop the test on failure: indexing a const JSON array past its end, as done below, is
    // undefined.
    ASSERT_EQ(s["levels"].size(), 2u) << "the run, then the run watched";
    const nlohmann::json& run = s["levels"][0];
    const nlohmann::json& watched = s["levels"][1];
    EXPECT_EQ(watched["result"], "complete");
    EXPECT_EQ(watched["coins_picked"], run["coins_picked"]);
    EXPECT_EQ(watched["checkpoints"], run["checkpoints"]);
    EXPECT_NEAR(watched["seconds"].get<double>(), run["seconds"].get<double>(), 1e-6);
    // Only the first run's coins are added. With 12 picked up the balance is 512; paying for the
    // watched run as well would make it 524.
    EXPECT_EQ(s["store"]["Coins"], 500 + run["coins_picked"].get<int>())
        << "the watched run paid nothing";
    EXPECT_EQ(s["store"]["TopTime1_0"], s["store"]["BestTime1_0"]);
    // Top times are numbered from 0, so a time filed by the watched run would have appeared as
    // entry 1.
    EXPECT_FALSE(s["store"].contains("TopTime1_1")) << "and filed no second time";
}

// The viewer in this process, fed keys as a window feeds them.
struct Watch {
    // Members are initialised in the order they are declared: the world must exist before its
    // services are added, and the player before the viewer that takes it. The references stay
    // valid only as long as `game` does.
    test::Game game{7};
    ReplayPlayer& player = game.world->add_service<ReplayPlayer>();
    ReplayViewer& viewer = game.world->add_service<ReplayViewer>(player, nullptr);
    Input& input = game.world->service_or_add<Input>();

    explicit Watch(const std::string& path) {
        // The tests go on to inspect the viewer and the player after the replay has ended, so its
        // end must not quit the game.
        player.quit_when_done = false;
        ReplayData d = load_replay_file(path, content_hash_of_file(LevelLoader::default_path()));
        // Has to come before the move on the next line, which leaves `d` without its contents.
        set_up_replay_level(d);  // as the command line does
        viewer.watch(std::move(d));
    }
    // One frame is a sixtieth of a second of viewing time, whatever the playback speed, so a limit
    // of 60 * 30 frames means 30 seconds of watching.
    void frame() { viewer.advance(1.0 / 60); }
    void tap(Key k) {
        // The key is down for one frame and up for the next, so a second tap of the same key
        // counts as a new press. A tap therefore costs two frames.
        input.feed_key(k, true);
        frame();
        input.feed_key(k, false);
        frame();
    }
    template <class F>
    bool run_until(F done, int frames) {
        // The condition is tested after each frame, so at least one frame runs when the limit is
        // positive. A condition that is always false simply runs `frames` frames, and callers then
        // ignore the result.
        for (int i = 0; i < frames; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }
    // Null as long as the world holds no TimeTrial, so the tests check it before asking for the
    // release step.
    TimeTrial* trial() const { return game.world->find_object_of_type<TimeTrial>(); }
    const GameObject* car() const {
        const GameManagerScript* gm = game.gm();
        return gm ? gm->Vehicle.get() : nullptr;
    }
};

TEST_F(ReplayViewerTest, CTakesTheViewThroughChaseTracksideAndOrbitAndEachFilmsTheCar) {
    Watch w(replay());
    // The release step is negative until the car is released.
    ASSERT_TRUE(w.run_until([&] { return w.trial() && w.trial()->release_step() >= 0; }, 60 * 30));
    w.run_until([] { return false; }, 120);  // moving
    EXPECT_EQ(w.viewer.camera(), ReplayCamera::Chase);
    const Camera* cam = Camera::main();
    // Both pointers are needed below, and going on with a null one would crash the test program
    // instead of failing the test.
    ASSERT_TRUE(cam && w.car());

    w.tap(Key::C);
    EXPECT_EQ(w.viewer.camera(), ReplayCamera::Trackside);
    EXPECT_NE(w.viewer.overlay_text().find("REPLAY   TRACKSIDE   1x"), std::string::npos)
        << w.viewer.overlay_text();
    const Vec3 point = w.viewer.trackside().point();
    EXPECT_EQ(Camera::main()->transform().position(), point) << "the main view stands there";
    const Vec3 to_car = (w.car()->transform().position() - point).normalized();
    // The dot product of two unit vectors is the cosine of the angle between them, so above 0.99
    // the view points within about 8 degrees of the car.
    EXPECT_GT((Camera::main()->transform().rotation() * Vec3::forward()).dot(to_car), 0.99f);
    ASSERT_TRUE(w.run_until([&] { return w.viewer.trackside().cuts() >= 2; }, 60 * 20))
        << "it cuts to the next point as the car passes";

    w.tap(Key::C);
    EXPECT_EQ(w.viewer.camera(), ReplayCamera::Orbit);
    const float before = w.viewer.orbit().yaw;
    w.input.feed_key(Key::LeftArrow, true);
    // 30 frames at 1/60 s and 90 degrees a second turn the view 45 degrees. One frame is 1.5
    // degrees, so the tolerance of 3 allows for two frames more or less around press and release.
    w.run_until([] { return false; }, 30);
    w.input.feed_key(Key::LeftArrow, false);
    w.frame();
    EXPECT_NEAR(w.viewer.orbit().yaw - before, 45, 3) << "half a second at 90 degrees a second";
    // The orbit is centred 0.8 above the car's position, so the distance is measured from there.
    const Vec3 at = w.car()->transform().position() + Vec3{0, 0.8f, 0};
    EXPECT_NEAR((Camera::main()->transform().position() - at).length(), w.viewer.orbit().distance,
                0.05f);

    w.tap(Key::C);
    EXPECT_EQ(w.viewer.camera(), ReplayCamera::Chase) << "and round again";
    EXPECT_FALSE(w.trial()->filed()) << "the game's own keys did nothing: the arrows drove nothing";
}

TEST_F(ReplayViewerTest, APauseStopsTheRunsClockAndTheRunStillEndsAsRecorded) {
    // A copy of its own for the final comparison, because Watch moves the one it loads into the
    // viewer.
    const ReplayData d =
        load_replay_file(replay(), content_hash_of_file(LevelLoader::default_path()));
    Watch w(replay());
    ASSERT_TRUE(w.run_until([&] { return w.trial() && w.trial()->release_step() >= 0; }, 60 * 30));
    // Another second after the release, so that the car has had time to get going before the
    // pause.
    w.run_until([] { return false; }, 60);

    w.tap(Key::Space);
    ASSERT_TRUE(w.viewer.paused());
    EXPECT_NE(w.viewer.overlay_text().find("PAUSED"), std::string::npos);
    // Steps, world time and car position are noted together, then compared after five seconds of
    // paused frames.
    const int steps = w.trial()->steps();
    const double clock = w.game.world->time().time;
    const Vec3 at = w.car()->transform().position();
    w.tap(Key::C);  // the cameras still move while paused
    // Two taps take the camera from Chase past Trackside to Orbit, which is checked below.
    w.tap(Key::C);
    w.run_until([] { return false; }, 300);
    EXPECT_EQ(w.trial()->steps(), steps) << "no fixed step while paused";
    EXPECT_EQ(w.game.world->time().time, clock);
    EXPECT_EQ(w.car()->transform().position(), at);
    EXPECT_EQ(w.viewer.camera(), ReplayCamera::Orbit);

    w.tap(Key::Space);
    EXPECT_FALSE(w.viewer.paused());
    w.tap(Key::Alpha5);  // 4x
    EXPECT_EQ(w.viewer.speed(), 4);
    // At 4x a frame covers about 0.067 s, more than three steps of 0.02 s, so the count must rise.
    // At 1x a single frame of 0.017 s could pass without a step.
    w.frame();
    EXPECT_GT(w.trial()->steps(), steps);
    ASSERT_TRUE(w.run_until([&] { return w.viewer.ended(); }, 60 * 60));
    // The end is compared with the recorded values, so neither the pause nor the change of speed
    // may have cost or added a step.
    EXPECT_EQ(w.player.time_ms(), d.time_ms);
    EXPECT_EQ(w.player.coins(), d.coins);
    EXPECT_EQ(w.player.checkpoints(), d.checkpoints);
    EXPECT_NE(w.viewer.overlay_text().find("END   " + format_race_time(d.time_ms)),
              std::string::npos)
        << w.viewer.overlay_text();
    EXPECT_FALSE(w.game.panel(true)) << "its scratch records stay hidden";
}

}  // namespace
}  // namespace sr
