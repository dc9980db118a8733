/*
 * Turns a parsed command line into one run of the game and an exit code. run_app sets logging and
 * the random seed, hands the options to run_game, then writes the summary that comes back.
 * run_game goes from cheap checks to costly ones: level file, one-shot modes, script and replay,
 * then the world with its services, the first scene and the main loop. A failure before the loop
 * returns early with a code and usually a message; after the loop the world is quit, the store
 * flushed and the results gathered, and there the order decides which exit code wins.
 */
#include "app/App.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/Autopilot.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Describe.h"
#include "app/EngineServices.h"
#include "app/Replay.h"
#include "app/ReplayViewer.h"
#include "app/RunReport.h"
#include "app/ScriptRunner.h"
#include "app/MenuExplorer.h"
#include "app/Telemetry.h"
#include "app/WiringCheck.h"
#include "app/WindowFrontEnd.h"
#include "content/GameScenes.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/ScreenshotWriter.h"
#include "platform/input/DrivingAxes.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "state/GameLayers.h"
#include "state/Keys.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {

namespace {
// Set by the signal handler and polled once per pass of the main loop. The handler does nothing
// else, because very little is allowed inside one; the real quit is requested after the loop.
volatile std::sig_atomic_t g_interrupted = 0;
void on_interrupt(int) {
    g_interrupted = 1;
}

// 1,048,576 bytes. The refusal in read_small_file says "1 MB" in fixed words, so change both
// together.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// The summary of a run that stopped before its world was built.
nlohmann::json empty_summary() {
    // Index -1 with an empty name stands for no scene loaded. A run that reaches its end replaces
    // this whole object with the report's own.
    return {{"scene", {{"index", -1}, {"name", ""}}},
            {"seconds", 0},
            {"frames", 0},
            {"time_scale", 1},
            {"store", nlohmann::json::object()},
            {"levels", nlohmann::json::array()}};
}

// Written whole or reported: a full disk must not pass for an empty summary.
bool write_summary(const std::string& path, const nlohmann::json& summary) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const std::string text = summary.dump(1) + "\n";
    // Each later call stands to the left of && so it runs even after a failed write: the file is
    // closed in every case, and an error that shows only when buffered data reaches the disk still
    // counts.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// A text file read whole, refused when it is a folder or larger than `limit` bytes.
std::string read_small_file(const std::string& path, std::size_t limit) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined does not throw here; it goes on
    // to the open below and is reported there.
    if (std::filesystem::is_directory(path, ec)) throw std::runtime_error(path + ": is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::string content;
    char buf[65536];
    // The last block is usually short, which makes read() fail although bytes arrived, so gcount()
    // must be tested too. A file of 70,000 bytes gives 65,536, then a failed read with 4,464, then
    // a failed read with 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        content.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, not at the end, so an endless or huge file stops at most one
        // block past the limit.
        if (content.size() > limit) throw std::runtime_error(path + ": larger than 1 MB");
    }
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return content;
}

// "2", "0000002": a build index; anything else that is all digits is refused rather than
// cut to another scene. Empty: not a number (a scene name).
std::optional<int> scene_index(const std::string& text) {
    if (!is_whole_decimal(text)) return std::nullopt;
    // Skips leading zeros but keeps the last digit: "0000002" starts at 6 and gives "2", while
    // "000" has no other digit, so the size limit picks position 2 and gives "0".
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    // At most six digits are left, 999999 at the highest, so stoi cannot overflow. run_game
    // catches the exception and ends with code 2.
    if (text.size() - first > 6) throw std::invalid_argument("no scene with that build index");
    return std::stoi(text.substr(first));
}

// Compared with an optional index, and an empty optional never equals it. A scene given by name is
// therefore matched by its text, "Gameplay", in the same test.
constexpr int kGameplayScene = 2;

// The replayed result against the recorded one; 3 when they differ.
int finish_replay(const ReplayPlayer& p, const std::string& path, nlohmann::json& summary) {
    const ReplayData& d = p.data();
    // There is no tolerance: time, coins and checkpoints must all be equal. A replay cut short, by
    // a time limit for example, counts as different even when its numbers agree.
    const bool same = p.finished() && p.time_ms() == d.time_ms && p.coins() == d.coins &&
                      p.checkpoints() == d.checkpoints;
    summary["replay"] = {
        {"file", path},
        {"recorded", {{"time_ms", d.time_ms}, {"coins", d.coins}, {"checkpoints", d.checkpoints}}},
        {"replayed",
         {{"complete", p.finished()},
          {"time_ms", p.time_ms()},
          {"coins", p.coins()},
          {"checkpoints", p.checkpoints()}}},
        {"reproduced", same}};
    std::printf(
        "summary: replay of level %d %s: %.3f s, %d coins, %d checkpoints (recorded %.3f s, %d, "
        "%d)\n",
        d.level, same ? "reproduced" : "DIFFERS", p.time_ms() / 1000.0, p.coins(), p.checkpoints(),
        d.time_ms / 1000.0, d.coins, d.checkpoints);
    if (same) return 0;
    summary["error"] = "the replay did not reproduce its recorded result";
    std::fprintf(stderr, "skyramp: %s: the replay did not reproduce its recorded result\n",
                 path.c_str());
    return 3;
}

// Starts as success with the empty summary, so every early return hands run_app something it can
// write.
struct Outcome {
    int code = 0;
    nlohmann::json summary = empty_summary();
};

// Exit codes set here: 2 for bad content, options, scene or replay file; 3 for a script, service
// or saving failure, or a replay that differs; 4 when autoplay gave up a level. The menu explorer
// supplies its own code.
Outcome run_game(const Options& opt) {
    Outcome out;
    // Fills the shared outcome and returns a copy of it, so a caller can write "return stop(...)"
    // and leave with the message both on stderr and in the summary.
    auto stop = [&](int code, const std::string& message) {
        std::fprintf(stderr, "skyramp: %s\n", message.c_str());
        out.code = code;
        out.summary["error"] = message;
        return out;
    };

    register_game_layers();
    // The level file is checked before anything starts: the game refuses bad content.
    try {
        LevelLoader::use(LevelLoader::load_file(
            opt.levels_path.empty() ? LevelLoader::default_path() : opt.levels_path,
            track_piece_counts()));
    } catch (const LevelDataError& e) {
        return stop(2, e.what());
    }
    // The one-shot modes end the run before the world below is built. If several are set, the
    // first in this order is the one that runs.
    if (opt.check_content) {
        const std::vector<std::string> unset = check_scene_wiring();
        for (const std::string& line : unset) std::fprintf(stderr, "skyramp: %s\n", line.c_str());
        if (!unset.empty()) {
            out.code = 2;
            return out;
        }
        std::printf("content ok: %d levels, every scene wired\n", LevelLoader::kLevelCount);
        return out;
    }
    if (opt.explore_menu) {
        out.code = explore_menu_command(opt.store_path);
        return out;
    }
    if (opt.describe_scenes) {
        std::printf("%s\n", describe_scenes().dump(1).c_str());
        return out;
    }
    if (opt.describe_level) {
        std::printf("%s\n", describe_level(*opt.describe_level).dump(1).c_str());
        return out;
    }
    // Script and level list are parsed before the store is opened, so a mistake in either stops
    // the run without touching saved progress.
    std::vector<ScriptLine> script;
    std::vector<int> autoplay_levels;
    try {
        if (!opt.script_path.empty())
            script = ScriptRunner::parse(read_small_file(opt.script_path, kMaxScriptBytes),
                                         opt.script_path);
    } catch (const std::exception& e) {
        return stop(3, e.what());
    }
    try {
        if (opt.autoplay) autoplay_levels = Autoplay::parse_levels(opt.autoplay_levels);
    } catch (const std::exception& e) {
        return stop(2, std::string("--autoplay: ") + e.what());
    }

    const std::string store_path =
        opt.store_path.empty() ? KeyValueStore::default_path() : opt.store_path;
    std::string content;
    std::optional<ReplayData> replay;
    try {
        // The path is chosen exactly as for the level load above, so the hash describes the levels
        // in play. Loading a replay and recording a new one both use it; if the two choices drift
        // apart, recordings are tied to the wrong content.
        content = content_hash_of_file(opt.levels_path.empty() ? LevelLoader::default_path()
                                                               : opt.levels_path);
        if (!opt.replay_path.empty()) replay = load_replay_file(opt.replay_path, content);
    } catch (const ReplayError& e) {
        return stop(2, e.what());
    }

    World world(WorldConfig{.frame_dt = replay ? replay->frame_dt : opt.frame_dt});
    try {
        // A replay plays in a store of its own: watching it changes no progress.
        world.add_service<KeyValueStore>(replay ? std::string(KeyValueStore::kInMemory)
                                                : store_path);
    } catch (const StoreError& e) {
        return stop(3, std::string("cannot use the saved-game store: ") + e.what());
    }
    try {
        auto& analytics = opt.events_path.empty()
                              ? world.add_service<AnalyticsSdk>()
                              : world.add_service<AnalyticsSdk>(opt.events_path);
        if (opt.analytics_status) analytics.set_dependency_status(*opt.analytics_status);
        auto& ads = opt.ads_log_path.empty()
                        ? world.add_service<AdMediation>(opt.ads)
                        : world.add_service<AdMediation>(opt.ads, opt.ads_log_path);
        if (opt.seed) ads.seed(*opt.seed);  // its own generator: fills leave the game's alone
        if (!opt.telemetry_path.empty()) world.add_service<Telemetry>(opt.telemetry_path);
    } catch (const std::exception& e) {
        return stop(3, e.what());
    }
    world.add_service<DeviceInfo>(opt.device);
    world.add_service<ScreenshotWriter>(opt.device.screenshot_dir);

    add_engine_services(world);
    auto& report = world.add_service<RunReport>();
    world.add_service<Autopilot>();
    // Stays null without a script, as the autoplay pointer does without autoplay. The checks after
    // the loop rely on that to tell whether the service was added.
    ScriptRunner* runner = nullptr;
    if (!opt.script_path.empty())
        runner = &world.add_service<ScriptRunner>(std::move(script), opt.script_path);
    Autoplay* autoplay = nullptr;
    if (opt.autoplay)
        autoplay = &world.add_service<Autoplay>(std::move(autoplay_levels), opt.autoplay_vehicle,
                                                opt.autoplay_driver);

    ReplayRecorder* recorder = nullptr;
    if (replay) {
        // Comes after the seeding from the options, so the recorded seed wins. No recorder is made
        // on this branch: watching a replay does not record another, and the viewer is given null.
        if (replay->seed) world.service<AdMediation>()->seed(*replay->seed);
    } else {
        recorder =
            &world.add_service<ReplayRecorder>(replay_folder_for(store_path), content, opt.seed);
    }
    ReplayPlayer& player = world.add_service<ReplayPlayer>();
    ReplayViewer& viewer = world.add_service<ReplayViewer>(player, recorder);

    register_game_scenes(world);
    try {
        // Read even when a replay is set, so an impossible number in --scene still ends the run.
        // Otherwise the order is replay, no scene given (index 0), number, name.
        std::optional<int> index = scene_index(opt.scene);
        if (replay) {
            set_up_replay_level(*replay);
        } else if (opt.scene.empty()) {
            world.load_scene(0);
        } else if (index) {
            world.load_scene(*index);
        } else {
            world.load_scene(std::string_view(opt.scene));
        }
        // Straight into a level: "LevelNo" is the level being played, as the menu's level
        // button leaves it.
        if (index == kGameplayScene || opt.scene == "Gameplay")
            statics().menu.currentLevel = PrefsStore::GetInt(keys::LevelNo);
    } catch (const std::exception& e) {
        return stop(2, "--scene " + opt.scene + ": " + e.what());
    }

    g_interrupted = 0;  // a run before this one in the same process may have been stopped
    // Installed after the flag is cleared, so a stop that arrives once the handlers are up is not
    // wiped out. Before this point signals keep the handling the process already had.
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    WindowFrontEnd front(world, opt);
    viewer.can_hold = !opt.headless && front.has_window();
    if (replay) {
        // Watched in a window it holds at its end until the watcher leaves.
        player.quit_when_done = opt.headless || !front.has_window();
        // Leaving the replay ends the main loop through quit_requested(), so the usual shutdown
        // below still runs.
        viewer.on_leave = [&world] { world.request_quit(); };
        // A camera name that gives no match falls back to Chase instead of stopping the run.
        viewer.set_camera(replay_camera_named(opt.replay_camera).value_or(ReplayCamera::Chase));
        viewer.set_speed(opt.replay_speed);
        viewer.watch(*replay);
    }

    // Headless runs step fixed frames as fast as they can; a window keeps real time.
    const double limit = opt.seconds.value_or(-1);
    double held = 0;  // seconds a watched replay stood still (paused, at its end)
    while (!world.quit_requested() && !g_interrupted) {
        // A negative limit means none, and 0 stops before the first frame. The 1e-9 absorbs
        // rounding: ten double steps of 0.1 add up to 0.9999999999999999, and a limit of 1 would
        // otherwise run an eleventh. Held time counts, so a paused replay also reaches the limit.
        if (limit >= 0 && world.time().unscaled_time + held + 1e-9 >= limit) break;
        const double dt = front.next_frame_dt();  // paces a window
        const double before = world.time().unscaled_time;
        // A replay runs its recorded frame step, or its steps would fall on other frames.
        viewer.advance(dt);
        // Exact equality is meant: the clock reads the same only if advance() did not move the
        // world, and then the frame's time goes to the held total.
        if (world.time().unscaled_time == before) held += dt;
        front.after_frame();
    }
    viewer.leave();  // a replay watched from the game gives the player's store back

    // An interrupt becomes an ordinary quit request before the shutdown step.
    if (g_interrupted) world.request_quit();
    Application::finish_quit(world);

    // Must follow leave() and finish_quit(), so that the player's own store is back and anything
    // saved while quitting is included. A failure sets the code but the results are still
    // reported.
    if (auto* store = world.service<KeyValueStore>(); store && !store->flush()) {
        std::fprintf(stderr, "skyramp: progress not saved: %s (%zu key(s) kept only in memory)\n",
                     store->save_problem().c_str(), store->unsaved());
        out.code = 3;
    }
    if (runner && runner->error()) {
        std::fprintf(stderr, "skyramp: script %s\n", runner->error()->c_str());
        out.code = 3;
    }
    // Replaces the whole summary, so the script error and the autoplay and replay entries have to
    // be added after it.
    out.summary = report.summary();
    if (runner && runner->error()) out.summary["error"] = "script " + *runner->error();
    if (autoplay) {
        out.summary["autoplay"] = {{"gave_up", autoplay->gave_up()},
                                   {"attempts_before_giving_up", Autoplay::kMaxAttempts}};
        for (int level : autoplay->gave_up())
            std::printf("summary: autoplay gave up level %d after %d failed attempts\n", level,
                        Autoplay::kMaxAttempts);
        // Only a run still at 0 becomes 4, so an earlier 3 from saving or the script is kept.
        if (!autoplay->gave_up().empty() && out.code == 0) out.code = 4;
    }
    // Skipped once another failure has set the code; the summary then has no "replay" entry.
    if (replay && out.code == 0) out.code = finish_replay(player, opt.replay_path, out.summary);
    const auto* analytics = world.service<AnalyticsSdk>();
    const auto* ads = world.service<AdMediation>();
    std::printf(
        "summary: %lld frames, %.2f s simulated, scene \"%s\", %zu analytics events, %zu ad "
        "records\n",
        static_cast<long long>(world.time().frame_count), world.time().unscaled_time,
        world.active_scene().name().c_str(), analytics ? analytics->events().size() : 0u,
        ads ? ads->records().size() : 0u);
    for (const LevelResult& r : report.levels())
        std::printf("summary: level %d %s, %d coins picked, %.1f s\n", r.level, r.result.c_str(),
                    r.coins_picked, r.seconds);
    return out;
}
}  // namespace

int run_app(int argc, char** argv) {
    ParseResult parsed = parse_command_line(argc, argv);
    // A negative code means carry on. Zero or more ends the process here, with no summary written.
    if (parsed.exit_code >= 0) return parsed.exit_code;
    const Options& opt = parsed.options;

    Log::set_stderr_level(opt.verbose ? LogLevel::Debug : LogLevel::Info);
    // Seeded before run_game builds anything, so random draws made during setup also follow the
    // seed.
    if (opt.seed) Random::seed(*opt.seed);

    Outcome out = run_game(opt);
    if (!opt.summary_path.empty() && !write_summary(opt.summary_path, out.summary)) {
        std::fprintf(stderr, "skyramp: cannot write the summary to %s: %s\n",
                     opt.summary_path.c_str(), std::strerror(errno));
        // A summary that cannot be written turns success into 3 but does not hide an earlier
        // failure code.
        if (out.code == 0) out.code = 3;
    }
    Log::flush();
    return out.code;
}

}  // namespace sr
