// The sweep: every vehicle on every level, driven by the autopilot, must reach the finish
// with a fifth of its clock or more left; so must the starter vehicle at coarse and fine
// frame steps. Each test prints its row of the table (first-try completions of the runs, and
// the smallest clock margin). A commit runs one seed each; SKYRAMP_SWEEP=full (scripts/test
// --long) runs all three seeds.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RunKit.h"
#include "app/Telemetry.h"
#include "content/LevelLoader.h"
#include "content/VehicleCatalog.h"

namespace sr {
namespace {

// Combinations that do not finish every time today, with why. A listed run that finishes is
// reported, not failed; when the whole sweep shows one finishing every time, it goes from here.
struct ExpectedFailure {
    int vehicle;
    int level;
    int hz;  // frames a second it fails at; 0: at any
    const char* reason;
};
const std::vector<ExpectedFailure> kExpectedFailures = {};

const ExpectedFailure* expected_failure(int vehicle, int level, int hz) {
    for (const ExpectedFailure& e : kExpectedFailures)
        if (e.vehicle == vehicle && e.level == level && (e.hz == 0 || e.hz == hz)) return &e;
    return nullptr;
}

bool full_sweep() {
    const char* v = std::getenv("SKYRAMP_SWEEP");
    return v && std::string(v) == "full";
}

std::vector<unsigned> seeds() {
    if (full_sweep()) return {1, 2, 3};
    return {1};
}

struct RunResult {
    bool completed = false;
    bool first_try = false;  // completed without a failure panel on the way
    float margin = 0;        // clock left at the finish over the clock; 1 without a clock
    std::string why;
};

RunResult drive(int vehicle, int level, unsigned seed, double frame_dt) {
    reset_statics();
    Random::seed(seed * 7919u + static_cast<unsigned>(level * 31 + vehicle));
    auto world = std::make_unique<World>(WorldConfig{.frame_dt = frame_dt});
    world->add_service<KeyValueStore>();
    world->add_service<AnalyticsSdk>();
    world->add_service<AdMediation>().seed(seed);
    world->add_service<DrivingAxes>();
    world->add_service<RunReport>(nullptr);
    auto& pilot = world->add_service<Autopilot>();
    // SKYRAMP_SWEEP_TELEMETRY=DIR keeps each run's telemetry there, to see how one failed.
    if (const char* dir = std::getenv("SKYRAMP_SWEEP_TELEMETRY"))
        world->add_service<Telemetry>(std::string(dir) + "/" + std::to_string(vehicle) + "-" +
                                      std::to_string(level) + "-" + std::to_string(seed) +
                                      ".jsonl");
    register_game_scenes(*world);
    PrefsStore::SetInt(keys::SelectedCar, vehicle);
    PrefsStore::SetInt(keys::LevelsUnlocked, level);
    PrefsStore::SetInt(keys::LevelNo, level);
    MMController::currentLevel = level;  // as the menu's level button leaves it
    world->load_scene(2);
    world->step(1);
    pilot.set_enabled(true);

    const LevelData& data = LevelLoader::level(level);
    RunResult r;
    float left_at_finish = -1;
    const double end = world->time().unscaled_time + 400;
    while (world->time().unscaled_time < end) {
        world->step(1);
        UIController* ui = world->find_object_of_type<UIController>();
        GameManagerScript* gm = world->find_object_of_type<GameManagerScript>();
        if (gm && gm->ended && left_at_finish < 0) left_at_finish = gm->Level_clockTime;
        if (ui && ui->MideBriefPanel && ui->MideBriefPanel->active_in_hierarchy())
            UiSystem::press_button("MidBriefOk");
        if (ui && ui->LevelFailedP && ui->LevelFailedP->active_in_hierarchy()) {
            GameObject* car = gm ? gm->Vehicle.get() : nullptr;
            r.why = car ? "failed at z " + std::to_string(car->transform().position().z) + ", y " +
                              std::to_string(car->transform().position().y)
                        : "failed";
            break;
        }
        if (ui && ui->LevelCompleteP && ui->LevelCompleteP->active_in_hierarchy()) {
            r.completed = true;
            r.first_try = pilot.restarts() == 0;
            break;
        }
    }
    if (!r.completed && r.why.empty()) r.why = "no result in 400 s";
    if (!r.completed)
        r.why += " (" + std::to_string(pilot.resets()) + " resets, " +
                 std::to_string(pilot.restarts()) + " restarts)";
    r.margin = data.clock ? std::max(0.0f, left_at_finish) / *data.clock : 1;
    world.reset();
    reset_statics();
    return r;
}

// Drives `vehicle` over every level and seed; prints its row and checks each run.
void sweep_row(int vehicle, double frame_dt, const std::string& label) {
    std::string row = "sweep " + label + ":";
    for (int level = 1; level <= LevelLoader::kLevelCount; ++level) {
        int first_try = 0, runs = 0;
        float smallest = 1;
        const ExpectedFailure* expected =
            expected_failure(vehicle, level, static_cast<int>(std::lround(1 / frame_dt)));
        for (unsigned seed : seeds()) {
            const RunResult r = drive(vehicle, level, seed, frame_dt);
            ++runs;
            first_try += r.first_try;
            smallest = std::min(smallest, r.completed ? r.margin : 0.0f);
            if (expected) continue;
            EXPECT_TRUE(r.completed)
                << label << " level " << level << " seed " << seed << ": " << r.why;
            if (r.completed) {
                EXPECT_GE(r.margin, 0.2f) << label << " level " << level << " seed " << seed;
            }
        }
        if (expected && full_sweep() && first_try == runs && smallest >= 0.2f)
            std::printf("sweep: %s level %d is listed as failing (%s) but passes: unlist it\n",
                        label.c_str(), level, expected->reason);
        char cell[48];
        std::snprintf(cell, sizeof cell, " L%d %d/%d %.0f%%%s", level, first_try, runs,
                      smallest * 100, expected ? "x" : "");
        row += cell;
    }
    std::printf("%s\n", row.c_str());
}

class SweepTest : public ::testing::TestWithParam<int> {};

TEST_P(SweepTest, EveryLevelIsFinishedWithAFifthOfTheClockLeft) {
    const int vehicle = GetParam();
    sweep_row(vehicle, 1.0 / 60, vehicle_specs()[static_cast<std::size_t>(vehicle)].name);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, SweepTest, ::testing::Range(0, kVehicleCount),
                         [](const auto& info) {
                             return std::string(
                                 vehicle_specs()[static_cast<std::size_t>(info.param)].name);
                         });

class FrameStepSweepTest : public ::testing::TestWithParam<int> {};

// The starter vehicle, with the frame cut coarser and finer than the default 1/60 s.
TEST_P(FrameStepSweepTest, TheStarterFinishesEveryLevelAtThisFrameStep) {
    const int hz = GetParam();
    sweep_row(0, 1.0 / hz, std::string(vehicle_specs()[0].name) + " 1/" + std::to_string(hz));
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, FrameStepSweepTest, ::testing::Values(20, 30, 120),
                         [](const auto& info) { return "Hz" + std::to_string(info.param); });

}  // namespace
}  // namespace sr
