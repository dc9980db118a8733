#pragma once
// The level's time trial: the time from the vehicle's release to the finish line, counted in
// fixed steps; the split at each checkpoint, shown on the HUD against the level's best run;
// and, when the level is completed, the best times, the five-best table and the medal filed
// in the store and shown on the completion panel.

#include <functional>
#include <optional>
#include <vector>

#include "level/Ghost.h"
#include "level/TrialRecords.h"
#include "platform/core/Component.h"

namespace sr {

class UIController;
class GameManagerScript;
class Text;

class TimeTrial : public Component {
  public:
    static constexpr int kStepMs = 20;       // the fixed step
    static constexpr float kSplitShown = 3;  // seconds a split stays on the HUD

    Ref<UIController> ui;
    Ref<GameManagerScript> gm;
    // Medal times of level n at n - 1; a level without them awards none.
    std::vector<std::optional<MedalTimes>> medal_table;

    // Steps counted since the scene started; release and finish as step numbers (-1: not yet).
    int steps() const { return run_->steps; }
    int release_step() const { return run_->release; }
    int finish_step() const { return run_->finish; }
    // The completion time in ms (finish minus release), -1 until the finish line.
    int time_ms() const;
    const std::vector<int>& splits() const { return run_->splits; }
    // Set once the completion has been filed.
    bool filed() const { return run_->filed; }
    const TrialRecords::Outcome& outcome() const { return run_->outcome; }
    Medal medal() const { return run_->medal; }
    int drift_coins() const { return run_->drift_coins; }
    // The vehicle every Ghost::kEvery steps from the release to the finish: the ghost of a best.
    const std::vector<GhostPose>& poses() const { return run_->poses; }

    // The completion panel's RACE GHOST: the level again, with the ghost of its best run.
    void RaceGhost();
    // The completion panel's WATCH REPLAY: the run just finished (the level's last replay),
    // through whoever watches replays (watch_replay; false when it could not be watched).
    void WatchReplay();
    static inline std::function<bool(int level)> watch_replay;
    static void bind(OperationTable<TimeTrial>& ops);

    void start() override;
    void fixed_update() override;
    void update() override;

  private:
    struct Run {
        int steps = 0;
        int release = -1;
        int finish = -1;
        const void* checkpoint = nullptr;
        std::vector<int> splits;
        bool filed = false;
        TrialRecords::Outcome outcome;
        Medal medal = Medal::None;
        float split_left = 0;
        int drift_points = 0;
        std::vector<GhostPose> poses;
        int drift_coins = 0;
    };
    bool driving() const;
    void show_split(int ms, int best_ms);
    void file_completion();

    Fresh<Run> run_;
    Ref<Text> split_text_;
    Ref<Text> result_text_;
};

// "1:02.340"; "+0.120" / "-1.500" for a difference.
std::string format_race_time(int ms);
std::string format_race_diff(int ms);

}  // namespace sr
