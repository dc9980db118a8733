#pragma once
// Replays: a completed run kept as what is needed to drive it again exactly — the game's
// version, a hash of the level file, the seed, level, vehicle and driver, the random state
// the level was laid from, and the driving inputs of every frame that ran the clock (runs of
// equal inputs) with the buttons pressed between them. The game is deterministic, so playing
// those inputs gives the same result. ReplayRecorder writes replays/level<N>-last.replay (and
// -best.replay for a new best time) beside the store; ReplayPlayer drives a run from one.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/Ghost.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"

namespace sr {

// Raised when this build can change what a replay's inputs do.
inline constexpr const char* kGameVersion = "skyramp-1.30.0";

class ReplayError : public std::runtime_error {
  public:
    explicit ReplayError(const std::string& what) : std::runtime_error(what) {}
};

struct ReplayAction {
    std::uint32_t frame = 0;  // pressed before the inputs of this frame
    std::string button;       // the button's object name
};

struct ReplayData {
    std::string version = kGameVersion;
    std::string content;  // FNV-1a of the level file, 16 hex digits
    std::optional<unsigned long long> seed;
    int level = 0;
    int vehicle = 0;
    int driver = 0;
    double frame_dt = 1.0 / 60.0;
    double phase = 0;          // the fixed-step accumulator as the scene was built
    std::string random_state;  // the shared generator as the scene was built
    std::string laid_from;     // a revive lays its track from this
    bool revive = false;
    Vec3 checkpoint;
    std::string checkpoint_name;
    int date = 0;  // yyyymmdd
    // The recorded result.
    int time_ms = -1;
    int coins = 0;
    int checkpoints = 0;
    std::vector<DrivingInput> frames;
    std::vector<ReplayAction> actions;

    std::string encode() const;
    // Throws ReplayError naming what is wrong.
    static ReplayData decode(const std::string& bytes);
};

// The best run's poses for its ghost (level<N>-best.ghost beside the replays).
std::string encode_ghost(const std::vector<GhostPose>& poses);
// Empty when the bytes are not a ghost file.
std::vector<GhostPose> decode_ghost(const std::string& bytes);

// FNV-1a 64 of a file's bytes as 16 hex digits; throws ReplayError when it cannot be read.
std::string content_hash_of_file(const std::string& path);
// replays/ beside the store file.
std::string replay_folder_for(const std::string& store_path);
// The replay in `path`, refused (ReplayError naming the file and why) when it is damaged or
// unreadable, or was recorded by another version or on another level file than `content`.
ReplayData load_replay_file(const std::string& path, const std::string& content);
// The stored keys and statics as they were when the recording began: its level, vehicle,
// driver, revive and the random state its track was laid from. The player loads the level.
void set_up_replay_level(const ReplayData& d);

// Records every run of a level and keeps the completed ones.
class ReplayRecorder : public System {
  public:
    ReplayRecorder(std::string folder, std::string content, std::optional<unsigned long long> seed);
    ~ReplayRecorder() override;

    int order() const override { return -10; }  // after every writer of the axes, before the steps
    void frame_begin() override;
    void update() override;
    void render() override;
    void end_frame() override;

    // Appends one frame's inputs (what the benchmark times).
    void record(const DrivingInput& in) { run_.frames.push_back(in); }
    const ReplayData& current() const { return run_; }
    // Suspended (a replay being watched in the game), nothing is recorded or brought in.
    void set_suspended(bool on) {
        suspended_ = on;
        recording_ = recording_ && !on;
    }
    const std::string& folder() const { return folder_; }
    const std::string& content() const { return content_; }

  private:
    static void on_click(const class Button& b);
    void write(const std::string& name, const std::string& bytes) const;
    void bring_ghost();

    std::string folder_;
    std::string content_;
    std::optional<unsigned long long> seed_;
    ReplayData pending_;  // the state captured as a load was about to happen
    bool pending_valid_ = false;
    ReplayData run_;
    bool recording_ = false;
    bool suspended_ = false;
    const Scene* scene_ = nullptr;
    std::vector<const void*> passed_;
};

// Plays a replay's inputs into the driving axes and presses its buttons, then quits once the
// level is complete (or has plainly gone another way) — or, with quit_when_done off (a
// replay being watched), only says so through done().
class ReplayPlayer : public System {
  public:
    ReplayPlayer() = default;  // idle until start()
    explicit ReplayPlayer(ReplayData data) { start(std::move(data)); }

    bool quit_when_done = true;

    // Loads the replay's level at the end of this frame and plays it from its start.
    void start(ReplayData data);
    // Lets go of the axes; the level stays as it is.
    void stop();
    bool playing() const { return playing_; }
    // Complete, failed or given up on.
    bool done() const { return quit_at_ >= 0; }

    int order() const override { return -10; }
    void frame_begin() override;
    void update() override;
    void render() override;

    bool finished() const { return finished_; }
    int time_ms() const { return time_ms_; }
    int coins() const { return coins_; }
    int checkpoints() const { return static_cast<int>(passed_.size()); }
    const ReplayData& data() const { return data_; }

  private:
    ReplayData data_;
    bool playing_ = false;
    std::size_t frame_ = 0;
    std::size_t action_ = 0;
    bool loaded_ = false;
    double loaded_at_ = 0;
    bool finished_ = false;
    int time_ms_ = -1;
    int coins_ = 0;
    double quit_at_ = -1;
    std::vector<const void*> passed_;
};

}  // namespace sr
