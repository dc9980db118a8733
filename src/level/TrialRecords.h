#pragma once
// Best times and medals, kept in the store: the best completion time of each level per
// vehicle, and each level's table of its five best runs (time, vehicle, driver, date).
// Times are whole milliseconds; 0 in the store means "no time yet".

#include <array>
#include <optional>
#include <string>

namespace sr {

enum class Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };
const char* medal_name(Medal m);  // "none", "bronze", "silver", "gold"

// A level's medal times in milliseconds; a time at or under a threshold earns its medal.
struct MedalTimes {
    int gold_ms = 0;
    int silver_ms = 0;
    int bronze_ms = 0;
};
Medal medal_for(int time_ms, const MedalTimes& t);

struct TopRun {
    int time_ms = 0;
    int vehicle = 0;  // 0-based, as "SelectedCar"
    int driver = 0;   // 0-based, as "SelectedCharacter"
    int date = 0;     // yyyymmdd
};

class TrialRecords {
  public:
    static constexpr int kTopRuns = 5;

    // 0 when the level has no time for that vehicle.
    static int best_time(int level, int vehicle);
    // The level's best over every vehicle (the first row of its table); 0 when none.
    static int level_best(int level);
    static std::array<std::optional<TopRun>, kTopRuns> top_runs(int level);
    static Medal best_medal(int level);

    struct Outcome {
        bool new_vehicle_best = false;
        bool new_level_best = false;  // faster than every earlier run of the level
        int previous_best_ms = 0;     // the level's best before this run (0: none)
        int rank = -1;                // 0-based place in the five-best table, -1 outside
    };
    // Files a completed run; an equal time ranks after the earlier run.
    static Outcome record(int level, const TopRun& run, Medal medal);
};

}  // namespace sr
