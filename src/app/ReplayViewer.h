#pragma once
// Watching a replay: its level played from its recorded inputs through the normal game, with
// the game's chase camera, a trackside camera or a free orbit camera, paused, slowed (0.25x,
// 0.5x) or sped up (2x, 4x), under a small overlay that says REPLAY, the camera and the speed.
//
// The speed never changes a frame: each frame of the replay runs at its recorded frame step,
// so its fixed steps fall where they fell. A faster replay runs more of its frames per frame
// shown, a slower one fewer; a frame shown with none of them due (and every frame while
// paused or at the end) is a still frame (World::still_frame), which runs nothing of the game and
// only keeps the window, the keys and the cameras alive.
//
// While watching, the game's input is muted (the watcher drives and clicks nothing of the
// replayed run); the viewer reads its own keys: C cycles the camera, Space pauses, 1 to 5 pick
// a speed (0.25x to 4x) and Page Up / Page Down step it, Esc leaves; in the orbit camera a
// mouse drag or the arrow keys turn it and the wheel or W / S zoom. At the end of the replay
// it holds on the last frame.
//
// Watched from the completion panel's WATCH REPLAY (the level's last replay), the run plays in
// a scratch store with the statics as a fresh start has them, and nothing is recorded; leaving
// puts the player's store and statics back and goes to the main menu, as the panel's MENU
// does. Watched from the command line, leaving calls on_leave (the run ends).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/Replay.h"
#include "platform/camera/ReplayCameras.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "state/Statics.h"

namespace sr {

class Text;

enum class ReplayCamera { Chase, Trackside, Orbit };
const char* replay_camera_name(ReplayCamera c);  // "chase", "trackside", "orbit"
std::optional<ReplayCamera> replay_camera_named(std::string_view name);

class ReplayViewer : public System {
  public:
    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4};
    static constexpr int kNormalSpeed = 2;
    // Frames of the replay one frame shown may run (a slow machine falls behind, not over).
    static constexpr int kMostFramesShown = 8;

    ReplayViewer(ReplayPlayer& player, ReplayRecorder* recorder);
    ~ReplayViewer() override;

    int order() const override { return 110; }  // after the game's cameras are placed
    void frame_begin() override;
    void late_update() override;
    void end_frame() override;

    // The level's last replay, from the completion panel; false when there is none or it is
    // refused (logged).
    bool watch_last(int level);
    // A replay from the command line.
    void watch(ReplayData d);
    bool watching() const { return watching_; }
    bool from_game() const { return from_game_; }
    // The frames `real_dt` seconds of watching stand for; one plain frame when not watching.
    void advance(double real_dt);
    void leave();
    std::function<void()> on_leave;
    // Off where nothing could ever go on from a held frame (a headless run, whose clock and
    // script stand still with it): Space does not pause, and a replay watched from the game
    // leaves at its end by itself.
    bool can_hold = true;

    ReplayCamera camera() const { return camera_; }
    void set_camera(ReplayCamera c);
    void cycle_camera();
    double speed() const { return kSpeeds[speed_]; }
    // Snapped to the nearest of kSpeeds.
    void set_speed(double s);
    void faster();
    void slower();
    bool paused() const { return paused_; }
    void set_paused(bool on) { paused_ = on; }
    // The replay is over (complete, failed or given up on): held on its last frame.
    bool ended() const { return ended_; }
    // What the overlay says.
    std::string overlay_text() const;
    const TracksideCamera& trackside() const { return trackside_; }
    OrbitCamera& orbit() { return orbit_; }

  private:
    void begin(ReplayData d, bool from_game);
    void read_keys();
    void place_camera();
    void show_overlay();

    ReplayPlayer& player_;
    ReplayRecorder* recorder_;
    bool watching_ = false;
    bool from_game_ = false;
    bool paused_ = false;
    bool ended_ = false;
    int speed_ = kNormalSpeed;
    double owed_ = 0;  // replay frames due, not yet run
    ReplayCamera camera_ = ReplayCamera::Chase;
    TracksideCamera trackside_;
    OrbitCamera orbit_;
    Ref<Text> overlay_;
    Statics kept_;
};

}  // namespace sr
