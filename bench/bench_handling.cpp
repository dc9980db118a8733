// The handling table: every car of the catalogue on a road of the game's flat pieces, driven
// through a launch, a top-speed run, a keyboard stop from 100 km/h, a skid pad and a 10 m
// drop. The figures are counters (one benchmark per car) and a table printed at the end, so
// tuning can be compared run by run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/VehicleCatalog.h"
#include "content/VehicleCatalogHandling.h"

namespace {

using namespace sr;

std::vector<std::string>& rows() {
    static std::vector<std::string> r(kVehicleCount);
    return r;
}

void BM_Handling(benchmark::State& state) {
    const int car = static_cast<int>(state.range(0));
    HandlingFigures f;
    for (auto _ : state) f = measure_handling(car);
    state.SetLabel(vehicle_specs()[static_cast<std::size_t>(car)].name);
    state.counters["zero100_s"] = f.zero_to_100;
    state.counters["top_kmh"] = f.top_speed;
    state.counters["stop_m"] = f.stop_distance;
    state.counters["stop_g"] = f.stop_g;
    state.counters["skid_g"] = f.skidpad_g;
    state.counters["drop_peak"] = f.drop_peak;
    state.counters["settle_s"] = f.drop_settle;
    state.counters["drop_travel"] = f.drop_travel;
    state.counters["clear_m"] = f.clearance;
    rows()[static_cast<std::size_t>(car)] = handling_table_row(car, f);
    if (car == kVehicleCount - 1) {
        std::printf("\n%s\n", handling_table_header().c_str());
        for (const std::string& r : rows()) std::printf("%s\n", r.c_str());
        std::fflush(stdout);
    }
}
BENCHMARK(BM_Handling)->DenseRange(0, kVehicleCount - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
