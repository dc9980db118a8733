// Building a level track: 1 start, N middle and 1 end piece with the background row, cloning
// included. Target: under 2 ms for N = 40; growth with N should be linear.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

// A piece the size of a real one: end point, checkpoint, fuel, coins with eight coins, and a
// few scenery children.
GameObject& make_piece(World& w, Transform& holder, const std::string& name, bool bg_reference) {
    // Builds one template piece under `holder`; only the start template is made with the
    // background height reference.
    GameObject& p = w.create_object(name, &holder);
    TrackSegment& s = p.add_component<TrackSegment>();
    s.segmentLength = 40;
    s.nextSegmentDistanceMinMax = {5, 20};
    s.nextSegmentHeightMinMax = {-3, 3};
    GameObject& end = w.create_object("End", &p.transform());
    end.transform().set_local_position({0, 0, 40});
    s.segmentEndPoint = end.transform();
    auto child = [&](const char* n) -> GameObject& {
        GameObject& c = w.create_object(n, &p.transform());
        c.set_active(false);
        return c;
    };
    s.checkPointObject = child("Checkpoint");
    s.FuelContainer = child("Fuel");
    GameObject& coins = child("Coins");
    s.coinsContainer = coins;
    for (int i = 0; i < 8; ++i) w.create_object("Coin", &coins.transform());
    for (int i = 0; i < 4; ++i) w.create_object("Scenery", &p.transform());
    if (bg_reference) {
        GameObject& r = w.create_object("BGHeight", &p.transform());
        s.startSegmentBGHeightReference = r.transform();
    }
    return p;
}

void BM_BuildLevelTrack(benchmark::State& state) {
    // A fixed seed repeats the random draws from run to run, so timings of two builds compare the
    // same track.
    Random::seed(1);
    World world;
    GameObject& holder = world.create_object("Templates");
    // The templates hang under an inactive parent, which keeps them out of the running scene while
    // they serve as sources for cloning.
    holder.set_active(false);
    GameObject& anchor = world.create_object("Anchor");
    anchor.transform().set_rotation(Quat::euler(0, 90, 0));
    GameObject& g = world.create_object("Generator");
    auto& gen = g.add_component<TrackGenerator>();
    gen.trackContainers = {Ref<GameObject>(anchor)};
    gen.startSegments = {make_piece(world, holder.transform(), "Start", true)};
    gen.endSegments = {make_piece(world, holder.transform(), "End", false)};
    for (int i = 0; i < 3; ++i)
        gen.trackSegments.emplace_back(make_piece(world, holder.transform(), "Mid", false));
    gen.backgroundSegments = {make_piece(world, holder.transform(), "BG", false)};
    const int middles = static_cast<int>(state.range(0));
    // Piece numbers count from 1 and the middles cycle through the three templates: N = 4 gives
    // "1,1,2,3,1,1", with the start first and the end last.
    std::string order = "1";
    for (int i = 0; i < middles; ++i) order.append(",").append(std::to_string(1 + i % 3));
    order.append(",1");
    gen.predefinedTrackOrders = {order};

    std::size_t pieces = 0;
    for (auto _ : state) {
        gen.GenerateTrackPredefinedAtRuntime(1);
        // Teardown runs with the clock stopped, so only the build is measured; the count is read
        // before anything is destroyed.
        state.PauseTiming();
        pieces = gen.generatedTrackObjects.size();
        for (Transform* c : g.transform().children()) world.destroy(c->game_object());
        world.step();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    // This kind of counter is multiplied by the iterations and divided by the elapsed seconds, so
    // the division by 1000 turns it into pieces per millisecond: 42 pieces built in 2 ms make
    // 0.042 / 0.002 = 21.
    state.counters["pieces_per_ms"] = benchmark::Counter(
        static_cast<double>(pieces) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
// Each size is four times the one before, so linear growth shows as roughly four times the time
// per step.
BENCHMARK(BM_BuildLevelTrack)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
