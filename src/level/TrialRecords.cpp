/*
 * Turns a finished run into store entries: record() compares it with what is stored, then rewrites
 * the vehicle's best, the level's medal and the table rows that changed. The readers build the
 * same keys through pair_key(), so a key's format must change in one place only. A level's rows
 * are filled from 0 without gaps, and both top_runs() and record() rely on that.
 */
#include "level/TrialRecords.h"

#include "state/PrefsStore.h"

namespace sr {

namespace {
// "BestTime3_1": level 3, vehicle 1; "TopTime3_0": level 3, first row.
std::string pair_key(std::string_view prefix, int a, int b) {
    return PrefsStore::Key(prefix, a) + "_" + std::to_string(b);
}
}  // namespace

const char* medal_name(Medal m) {
    switch (m) {
        case Medal::Gold:
            return "gold";
        case Medal::Silver:
            return "silver";
        case Medal::Bronze:
            return "bronze";
        case Medal::None:
            // None leaves the switch, so it shares the final return with a stored number outside
            // the enum.
            break;
    }
    return "none";
}

Medal medal_for(int time_ms, const MedalTimes& t) {
    // Without this guard an unfinished run's -1 would pass the gold test. The thresholds are
    // inclusive and tried from the fastest: with 60000, 70000 and 80000, a time of 60000 is gold,
    // 60001 silver and 80001 nothing.
    if (time_ms <= 0) return Medal::None;
    if (time_ms <= t.gold_ms) return Medal::Gold;
    if (time_ms <= t.silver_ms) return Medal::Silver;
    if (time_ms <= t.bronze_ms) return Medal::Bronze;
    return Medal::None;
}

int TrialRecords::best_time(int level, int vehicle) {
    return PrefsStore::GetInt(pair_key(keys::BestTime.prefix, level, vehicle),
                              keys::BestTime.fallback);
}

int TrialRecords::level_best(int level) {
    return PrefsStore::GetInt(pair_key(keys::TopTime.prefix, level, 0), keys::TopTime.fallback);
}

std::array<std::optional<TopRun>, TrialRecords::kTopRuns> TrialRecords::top_runs(int level) {
    std::array<std::optional<TopRun>, kTopRuns> out;
    for (int i = 0; i < kTopRuns; ++i) {
        TopRun r;
        r.time_ms = PrefsStore::GetInt(pair_key(keys::TopTime.prefix, level, i), 0);
        // The first empty row ends the table, so entries after a gap would never be read.
        if (r.time_ms <= 0) break;
        r.vehicle = PrefsStore::GetInt(pair_key(keys::TopCar.prefix, level, i), 0);
        r.driver = PrefsStore::GetInt(pair_key(keys::TopDriver.prefix, level, i), 0);
        r.date = PrefsStore::GetInt(pair_key(keys::TopDate.prefix, level, i), 0);
        out[static_cast<std::size_t>(i)] = r;
    }
    return out;
}

Medal TrialRecords::best_medal(int level) {
    return static_cast<Medal>(PrefsStore::GetInt(keys::BestMedal, level));
}

TrialRecords::Outcome TrialRecords::record(int level, const TopRun& run, Medal medal) {
    Outcome out;
    if (run.time_ms <= 0) return out;
    const std::string car_key = pair_key(keys::BestTime.prefix, level, run.vehicle);
    const int car_best = best_time(level, run.vehicle);
    if (car_best <= 0 || run.time_ms < car_best) {
        out.new_vehicle_best = true;
        PrefsStore::SetInt(car_key, run.time_ms);
    }
    // Read before the rows are rewritten, since row 0 may become this very run.
    out.previous_best_ms = level_best(level);
    out.new_level_best = out.previous_best_ms <= 0 || run.time_ms < out.previous_best_ms;
    if (static_cast<int>(medal) > PrefsStore::GetInt(keys::BestMedal, level))
        PrefsStore::SetInt(keys::BestMedal, level, static_cast<int>(medal));

    auto rows = top_runs(level);
    int place = 0;
    // Passing equal times puts a tie below the earlier run: with 61000, 62000 and 65000 stored, a
    // new 62000 gets place 2 and 65000 moves to row 3.
    while (place < kTopRuns && rows[static_cast<std::size_t>(place)] &&
           rows[static_cast<std::size_t>(place)]->time_ms <= run.time_ms)
        ++place;
    if (place >= kTopRuns) return out;
    out.rank = place;
    // Shifting from the bottom up copies each row before it is overwritten; a full table loses its
    // last run.
    for (int i = kTopRuns - 1; i > place; --i)
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)];
    rows[static_cast<std::size_t>(place)] = run;
    for (int i = place; i < kTopRuns; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i)];
        if (!r) break;
        PrefsStore::SetInts({{pair_key(keys::TopTime.prefix, level, i), r->time_ms},
                             {pair_key(keys::TopCar.prefix, level, i), r->vehicle},
                             {pair_key(keys::TopDriver.prefix, level, i), r->driver},
                             {pair_key(keys::TopDate.prefix, level, i), r->date}});
    }
    return out;
}

}  // namespace sr
