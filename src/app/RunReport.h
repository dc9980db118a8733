#pragma once
// What a run did, as it happens and at the end: one stdout line per scene load, analytics
// event and ad request, stamped with the simulated time, and the summary (scene, time,
// frames, every stored key, each level played with its result).

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"

namespace sr {

struct LevelResult {
    int level = 0;
    std::string result = "quit";  // complete, failed or quit
    int coins_picked = 0;
    int drift_coins = 0;
    double seconds = 0;
    int checkpoints = 0;
};

class RunReport : public System {
  public:
    explicit RunReport(std::FILE* out = stdout) : out_(out) {}

    int order() const override { return 100; }
    void update() override;
    void end_frame() override;

    // Closes the level in play (as quit) and builds the summary.
    nlohmann::json summary();
    const std::vector<LevelResult>& levels() const { return levels_; }

  private:
    void line(const std::string& text);
    void watch_level();

    std::FILE* out_;
    std::size_t events_seen_ = 0;
    std::size_t ads_seen_ = 0;
    const Scene* scene_ = nullptr;
    bool in_level_ = false;
    double level_started_ = 0;
    std::vector<LevelResult> levels_;
    std::vector<const GameObject*> passed_;  // checkpoints of the level in play
};

}  // namespace sr
