// Temporary probe: drives levels with the autopilot and prints what happened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/Autopilot.h"
#include "content/GameScenes.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/core/Random.h"
#include "platform/input/DrivingAxes.h"
#include "platform/physics/VehicleController.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

// Runs when PROBE_LEVELS is set and is skipped otherwise. The value reads from-to:seeds:car, so
// "3-5:2:1" drives levels 3, 4 and 5 with seeds 1 and 2 in car 1. No outcome is asserted: the
// result of each run is a printed line.
TEST(DriveProbe, Levels) {
    const char* env = std::getenv("PROBE_LEVELS");
    if (!env) GTEST_SKIP();
    int from = 1, to = 1, seeds = 3, car_i = 0;
    // Fields that do not match keep their defaults, so "7-7" drives level 7 with three seeds in
    // car 0.
    std::sscanf(env, "%d-%d:%d:%d", &from, &to, &seeds, &car_i);
    for (int lv = from; lv <= to; ++lv)
        for (int seed = 1; seed <= seeds; ++seed) {
            reset_statics();
            // The multiplier keeps the runs apart: seed 1 on level 2 gives 7921, seed 2 on level 1
            // gives 15839.
            Random::seed(static_cast<unsigned>(seed * 7919 + lv));
            World world;
            world.add_service<KeyValueStore>();
            world.add_service<DrivingAxes>();
            auto& ap = world.add_service<Autopilot>();
            register_game_scenes(world);
            PrefsStore::SetInt(keys::LevelNo, lv);
            PrefsStore::SetInt(keys::SelectedCar, car_i);
            world.load_scene(2);
            world.step(2);
            ap.set_enabled(true);
            GameObject* car = world.find_with_tag("Player");
            double t = 0;
            float miny = 1e9;
            bool done = false;
            const TrackGenerator* g = nullptr;
            // The generator that holds the laid pieces is the one wanted, and at least one must
            // hold some, since its last piece serves as the finish below.
            for (auto* x : world.find_objects_of_type<TrackGenerator>())
                if (!x->generatedTrackObjects.empty()) g = x;
            GameObject& end = *g->generatedTrackObjects.back();
            int flips = 0;
            auto* ui = world.find_object_of_type<UIController>();
            const char* verbose = std::getenv("PROBE_TRACE");
            while (t < 200) {
                // Six steps are a tenth of a simulated second at sixty steps a second, which keeps
                // t in line with the world.
                world.step(6);
                t += 0.1;
                if (ui->LevelCompleteP->active_in_hierarchy()) { done = true; break; }
                if (ui->LevelFailedP->active_in_hierarchy()) break;
                if (verbose && static_cast<int>(t * 10) % 5 == 0) {
                    auto* vc = car->get_component<VehicleController>();
                    Vec3 q = car->transform().position();
                    std::printf("  t=%.1f pos=(%.1f,%.1f,%.1f) v=%.0f up=%.2f thr=%.2f br=%.2f target=%.0f\n", t, q.x, q.y, q.z,
                                vc->forward_speed(), car->transform().up().y,
                                world.service<DrivingAxes>()->throttle, world.service<DrivingAxes>()->brake, ap.target_kmh());
                }
                Vec3 p = car->transform().position();
                miny = std::min(miny, p.y - end.transform().position().y);
                // Counts samples, not separate rollovers: a car tilted beyond about 72 degrees for
                // one second adds about ten.
                if (car->transform().up().y < 0.3f) flips++;

            }
            Vec3 p = car->transform().position();
            // A run that reaches the 200 s limit with neither panel up prints as stuck.
            std::printf("level %d seed %d: %s t=%.1f z=%.0f/%.0f flips=%d\n", lv, seed,
                        done ? "COMPLETE" : (ui->LevelFailedP->active_in_hierarchy() ? "FAILED" : "stuck"), t, p.z, end.transform().position().z, flips);
            reset_statics();
        }
}

}  // namespace
}  // namespace sr
