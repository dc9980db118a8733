#pragma once
// The command line of the skyramp executable. Each option is declared once, with its
// default, in CommandLine.cpp.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/DeviceSettings.h"
#include "platform/sdk/AdSettings.h"

namespace sr {

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // stop after this much simulated time
    std::string store_path;         // empty: the default store file
    std::string events_path;        // analytics events as JSON lines
    std::string telemetry_path;     // one JSON line per fixed step of a level
    std::optional<unsigned long long> seed;
    bool verbose = false;
    DeviceSettings device;                // --device-memory, --offline, --screenshot-dir
    AdSettings ads;                       // --ads fill=…,load=…,show=…,video=…
    std::string ads_log_path;             // every ad request and event as JSON lines
    std::optional<int> analytics_status;  // the analytics dependency check's result

    // The window front end: --window WxH, --fullscreen, --screenshot-at T[,T...].
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    std::vector<double> screenshot_at;  // simulated seconds, ascending

    // --- the assembled game: content, descriptions, scripted and autopiloted runs ---------
    double frame_dt = 1.0 / 60.0;       // simulated seconds per headless frame
    std::string summary_path;           // the end-of-run summary as JSON
    std::string scene;                  // start in this scene (name or build index)
    std::optional<int> describe_level;  // print level N as laid, then exit
    bool describe_scenes = false;       // print every scene's component types, then exit
    bool check_content = false;         // check the level file, then exit
    bool explore_menu = false;          // walk the menu's buttons, print the report, then exit
    std::string levels_path;            // another level file (default: the shipped one)
    std::string script_path;            // timed actions to play
    std::string replay_path;            // a recorded run to play again
    std::string replay_camera = "chase";  // chase, trackside or orbit
    double replay_speed = 1;              // 0.25, 0.5, 1, 2 or 4
    bool autoplay = false;
    std::string autoplay_levels;  // "3", "1-5", "2,4,6"; empty: the next unlocked level
    int autoplay_vehicle = 0;     // 1..8: bought if need be and chosen first; 0: as stored
    int autoplay_driver = 0;      // 1..5, the same
};

// Plain decimal only: "inf", "nan", hex ("0x10") and signs are refused, not reinterpreted.
bool is_decimal_number(std::string_view text);
// Digits only: no sign, point, exponent or hex.
bool is_whole_decimal(std::string_view text);

// "1280x720" as a window size; std::invalid_argument with the reason otherwise.
std::pair<int, int> parse_window_size(std::string_view text);
// "1.5,3,10" as ascending simulated times; std::invalid_argument otherwise.
std::vector<double> parse_screenshot_times(std::string_view text);

struct ParseResult {
    Options options;
    int exit_code = -1;  // >= 0: stop now with this code (help printed, or a bad command line)
};

// Prints help or a one-line error itself; a bad command line exits with 2.
ParseResult parse_command_line(int argc, char** argv);

}  // namespace sr
