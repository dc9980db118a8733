// --telemetry: one line of JSON per fixed step of a level, that follows the player's vehicle
// from its start place over the finish line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/RunApp.h"
#include "app/App.h"
#include "app/Describe.h"
#include "app/Telemetry.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "state/Statics.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::run;

// Gathers the names into a set so that comparing it with == fails on an extra key as well as on a
// missing one, whatever order the line wrote them in.
std::set<std::string> keys_of(const nlohmann::json& j) {
    std::set<std::string> out;
    for (const auto& [k, v] : j.items()) out.insert(k);
    return out;
}

TEST(TelemetryTest, LinesFollowTheVehicleFromItsStartPlaceOverTheFinish) {
    test::TempDir dir;
    const std::string path = dir.file("telemetry.jsonl");
    ASSERT_EQ(run({"--headless", "--store", dir.file("p.db"), "--seed", "5", "--scene", "2",
                   "--autoplay", "--telemetry", path}),
              0);
    // Each line is parsed on its own, so one that is not complete JSON throws and fails the test.
    // More than 1000 lines at 0.02 s each means over 20 s of level time.
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_GT(lines.size(), 1000u);

    // Both ends are read from the level's own description, so the expected places move with its
    // layout. The finish line lies kFinishLineZ beyond the origin of the last piece.
    const auto level = describe_level(1);
    const auto& pieces = level["pieces"];
    const float start_z = pieces.front()["position"][2];
    const float finish_z = pieces.back()["position"][2].get<float>() + kFinishLineZ;

    // The index only moves forward. At "driving" (2), a line that says "countdown" runs it up to 4
    // and fails the check against the size. A state that is skipped passes, but the last line has
    // to be "finished".
    const std::vector<std::string> order = {"intro", "countdown", "driving", "finished"};
    std::size_t state = 0;
    double t = 0;
    // The values of -1e9 mean "not seen yet" and are tested against -1e8, well clear of any place
    // on the track. The clock starts huge so that the first line passes the check that it never
    // rises.
    float first_driving_z = -1e9f, crossed_at = -1e9f, clock = 1e9f;
    for (const auto& j : lines) {
        ASSERT_EQ(keys_of(j), (std::set<std::string>{"t", "level", "vehicle", "inputs", "camera",
                                                     "clock", "state"}));
        ASSERT_EQ(keys_of(j["vehicle"]),
                  (std::set<std::string>{"position", "rotation", "velocity", "speed_kmh",
                                         "grounded_wheels", "health", "fuel"}));
        ASSERT_EQ(keys_of(j["inputs"]),
                  (std::set<std::string>{"throttle", "brake", "steer", "tilt", "handbrake"}));
        ASSERT_EQ(keys_of(j["camera"]), (std::set<std::string>{"name", "position"}));
        EXPECT_EQ(j["level"], 1);
        // One line per fixed step, in scaled seconds since the scene started.
        EXPECT_NEAR(j["t"].get<double>() - t, 0.02, 1e-3);
        // The gap is measured from the line before, so small errors do not add up. With t at 0 to
        // begin with, the first line is expected at about 0.02.
        t = j["t"];
        // The states come in the order a player meets them.
        const std::string s = j["state"];
        while (state < order.size() && order[state] != s) ++state;
        ASSERT_LT(state, order.size()) << "state " << s << " out of order at t " << t;
        EXPECT_LE(j["clock"].get<float>(), clock);
        clock = j["clock"];
        const float z = j["vehicle"]["position"][2];
        const float speed = j["vehicle"]["speed_kmh"];
        const auto& v = j["vehicle"]["velocity"];
        // The speed has to be the length of the velocity turned from m/s into km/h: (3, 0, 4) is 5
        // m/s, so 18 km/h.
        EXPECT_NEAR(speed,
                    std::sqrt(v[0].get<float>() * v[0].get<float>() +
                              v[1].get<float>() * v[1].get<float>() +
                              v[2].get<float>() * v[2].get<float>()) *
                        3.6f,
                    0.05f);
        if (s == "driving" && first_driving_z < -1e8f) {
            first_driving_z = z;
            EXPECT_EQ(j["camera"]["name"], "Main Camera") << "the chase camera drives the view";
            EXPECT_EQ(j["vehicle"]["grounded_wheels"], 4);
        }
        // Only the first finished line counts, as the car rolls on afterwards. At 50 m/s it covers
        // 1 m in a step, so that line can lie a little past the finish, within the 3 allowed.
        if (s == "finished" && crossed_at < -1e8f) crossed_at = z;
    }
    EXPECT_EQ(order[state], "finished");
    EXPECT_NEAR(first_driving_z, start_z + 10, 3) << "driving starts at the start place";
    EXPECT_NEAR(crossed_at, finish_z, 3) << "finished at the finish line";
}

TEST(TelemetryTest, AFileThatCannotBeOpenedExitsThreeAndAWriteErrorEndsNothing) {
    test::TempDir dir;
    // Nothing reads from this pipe. A plain open for writing would wait for a reader for ever, so
    // getting exit code 3 also shows that the run does not hang.
    const std::string fifo = dir.file("t.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(
        run({"--headless", "--seconds", "0", "--store", dir.file("p.db"), "--telemetry", fifo}), 3);
    EXPECT_EQ(run({"--headless", "--seconds", "0", "--store", dir.file("p.db"), "--telemetry",
                   dir.path().string()}),
              3);
    // On Linux /dev/full opens like any file but fails its writes as if the disk were full, so
    // this run gets past the open and must still end with 0.
    EXPECT_EQ(run({"--headless", "--seconds", "5", "--store", dir.file("p.db"), "--scene", "2",
                   "--telemetry", "/dev/full"}),
              0);
}

TEST(TelemetryTest, NumbersAreWrittenAsJsonCanReadThem) {
    TelemetrySample s;
    s.t = 1.5;
    // These numbers have exact float values, so they can be compared with == after the round trip.
    // NaN has no form in JSON and is expected as null, as is the clock, which this sample leaves
    // at its default.
    s.position = {1.25f, -0.5f, 1e9f};
    s.velocity = {std::nanf(""), 0, 0};
    s.camera = "Cam \"A\"\\";
    std::string line;
    s.format(line);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["t"], 1.5);
    EXPECT_EQ(j["vehicle"]["position"][0], 1.25);
    EXPECT_EQ(j["vehicle"]["position"][2], 1e9);
    EXPECT_TRUE(j["vehicle"]["velocity"][0].is_null()) << "a broken body reads null";
    EXPECT_EQ(j["camera"]["name"], "Cam \"A\"\\");
    EXPECT_TRUE(j["clock"].is_null());
}

}  // namespace
}  // namespace sr
