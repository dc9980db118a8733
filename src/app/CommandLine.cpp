/*
 * Turns argv into an Options value and an exit code by declaring options on a CLI11 app that is
 * bound to the Options fields. Where CLI11's own number reading would be too lenient, small text
 * checks look at the spelling first, and conversion and range checks follow. Parsers that report
 * by std::invalid_argument are wrapped by add_parsed, so their refusals reach the same handler as
 * CLI11's own errors. Window size and screenshot folder need a second step, which runs once
 * app.parse has accepted the whole line.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/sdk/AnalyticsSdk.h"

namespace sr {

namespace {
// An option read by a service's own parser; the parser's message becomes the error.
template <class T>
void add_parsed(CLI::App& app, const std::string& name, T& target,
                std::function<T(std::string_view)> parse, const std::string& help,
                const std::string& type_name) {
    // The callback runs later, inside app.parse, so target is held by reference and must outlive
    // the parse, while parse and name are copied because they end with this call.
    app.add_option_function<std::string>(
           name,
           [&target, parse, name](const std::string& text) {
               try {
                   // The assignment happens only when parse returns, so a refused text leaves
                   // target at its default.
                   target = parse(text);
               } catch (const std::invalid_argument& e) {
                   // std::invalid_argument is the one type translated here, so a parser passed to
                   // add_parsed has to report bad text with it.
                   throw CLI::ValidationError(name, e.what());
               }
           },
           help)
        ->type_name(type_name);
}

}  // namespace

// Reads left to right in one pass. Digits on both sides of the point share one count, so "5." and
// ".5" pass while "." has none and fails. An exponent is allowed but needs its own digits: "1e-3"
// passes, "1e" does not.
bool is_decimal_number(std::string_view v) {
    std::size_t i = 0, digits = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++digits;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // Leftover text means refusal: "1.5s" stops at index 3 of 4.
    return i == v.size();
}

bool is_whole_decimal(std::string_view v) {
    // all_of is true for an empty range, so empty text needs its own test. The cast matters
    // because isdigit is undefined for negative char values.
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

namespace {

// Follows CLI11's validator convention: an empty result means accepted, anything else is the error
// message. The parameter is a non-const reference to fit that signature; the text is not changed.
std::string check_seconds(std::string& v) {
    if (is_decimal_number(v)) {
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure. "1e999" passes the spelling check and is refused through
        // this.
        errno = 0;
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        if (errno == 0 && std::isfinite(d) && d >= 0) return {};
    }
    return "must be a number of seconds, 0 or more (got \"" + v + "\")";
}

// A whole decimal number that fits the seed; anything else (hex, a sign, too large) is an
// error rather than a different seed.
std::optional<unsigned long long> parse_seed(std::string_view v) {
    unsigned long long value = 0;
    bool digits_only = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    if (!digits_only) return std::nullopt;
    // from_chars reports overflow instead of wrapping: 18446744073709551615 is accepted, and one
    // more gives nullopt.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

// The screenshot folder must be usable now, not at the first screenshot.
std::string check_screenshot_dir(const std::string& dir) {
    namespace fs = std::filesystem;
    // The error_code overloads return failures here instead of throwing, so they become a message
    // like the others.
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return "--screenshot-dir: " + dir + " is not a folder";
    // The return value is no guide, since it is false for a folder that already exists; only ec
    // tells a failure.
    fs::create_directories(dir, ec);
    if (ec) return "--screenshot-dir: cannot create " + dir + ": " + ec.message();
    // An existing folder gets this far even when it is read-only. Adding a file takes both write
    // and search permission on the folder.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "--screenshot-dir: " + dir + " cannot be written: " + std::strerror(errno);
    return {};
}
}  // namespace

std::pair<int, int> parse_window_size(std::string_view text) {
    // sscanf needs a terminating NUL, which a string_view does not promise.
    const std::string t(text);
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed. "1280x720" gives 3, "1280" gives 1, and "1280x720p"
    // gives 4 because extra catches the trailing character.
    if (std::sscanf(t.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        throw std::invalid_argument("must be WIDTHxHEIGHT, e.g. 1280x720 (got \"" + t + "\")");
    // %d also accepts a sign, so "-1280x720" matches the pattern and is turned away by this range.
    if (w < 160 || h < 120 || w > 16384 || h > 16384)
        throw std::invalid_argument("must be between 160x120 and 16384x16384 (got \"" + t + "\")");
    return {w, h};
}

std::vector<double> parse_screenshot_times(std::string_view text) {
    std::vector<double> out;
    std::string rest(text);
    std::size_t start = 0;
    // With <=, a trailing comma still yields a last, empty item: "1," reaches start 2 with size 2,
    // and the empty text is refused. Empty input is refused the same way.
    while (start <= rest.size()) {
        std::size_t comma = rest.find(',', start);
        std::string item =
            rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!check_seconds(item).empty())
            throw std::invalid_argument(
                "times must be seconds, 0 or more, separated by commas "
                "(got \"" +
                std::string(text) + "\")");
        // stod cannot throw here, because check_seconds has already refused malformed and
        // out-of-range text.
        out.push_back(std::stod(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Input order is free: "3,1.5,10" becomes 1.5, 3, 10. Duplicates are kept.
    std::sort(out.begin(), out.end());
    return out;
}

ParseResult parse_command_line(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    // Starts from the defaults in Options, so copying it back after the parse changes nothing when
    // --window is absent.
    std::pair<int, int> window_size{o.window_width, o.window_height};
    CLI::App app{"Skyramp: stunt driving on an elevated track of ramps.", "skyramp"};
    app.add_flag("--headless", o.headless, "Run without a window (tests, scripted runs, CI)");
    app.add_option("--seconds", o.seconds, "Stop after this many simulated seconds")
        ->check(CLI::Validator(check_seconds, "SECONDS"));
    // An empty path would quietly mean the real default store.
    app.add_option("--store", o.store_path,
                   "Saved-game store file (default: the user's data folder)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string { return v.empty() ? "must name a file" : ""; },
            "PATH"));
    app.add_option("--events", o.events_path, "Append analytics events to this file as JSON lines");
    app.add_option("--telemetry", o.telemetry_path,
                   "Append one JSON line per fixed step of a level played to this file");
    app.add_option_function<std::string>(
           "--seed",
           [&o](const std::string& text) {
               // parse_seed answers with nullopt rather than an exception, so this option raises
               // its own error instead of going through add_parsed.
               o.seed = parse_seed(text);
               if (!o.seed)
                   throw CLI::ValidationError(
                       "--seed", "must be a whole number from 0 to 18446744073709551615 (got \"" +
                                     text + "\")");
           },
           "Seed the shared random generator (repeatable runs)")
        ->type_name("N");
    app.add_flag("-v,--verbose", o.verbose, "Show the developer log lines");

    add_parsed<std::optional<int>>(
        app, "--device-memory", o.device.memory_mb,
        [](std::string_view t) { return std::optional<int>(parse_memory_mb(t)); },
        "Report this much system memory (MB) instead of the machine's", "MB");
    app.add_flag("--offline", o.device.offline, "Report no internet connection");
    add_parsed<std::string>(app, "--screenshot-dir", o.device.screenshot_dir, parse_screenshot_dir,
                            "Folder for screenshots (default: the user's data folder)", "DIR");
    add_parsed<AdSettings>(app, "--ads", o.ads, parse_ad_settings,
                           "Ad stand-in settings: fill=0..1,load=S,show=S,video=S", "SETTINGS");
    app.add_option("--ads-log", o.ads_log_path,
                   "Append every ad request and event to this file as JSON lines");
    add_parsed<std::optional<int>>(
        app, "--analytics-status", o.analytics_status,
        [](std::string_view t) {
            return std::optional<int>(AnalyticsSdk::parse_dependency_status(t));
        },
        "Result of the analytics dependency check (0 = available)", "N");
    // The window front end.
    add_parsed<std::pair<int, int>>(app, "--window", window_size, parse_window_size,
                                    "Window size in pixels (default 1280x720)", "WxH");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 toggles)");
    add_parsed<std::vector<double>>(
        app, "--screenshot-at", o.screenshot_at, parse_screenshot_times,
        "Save the frame at these simulated seconds (also headless, drawn offscreen)", "T[,T...]");
    // --- the assembled game ---------------------------------------------------------------
    // A plain decimal first: CLI11 reads "nan" and hex, and a NaN passes any range check.
    app.add_option("--frame-dt", o.frame_dt, "Simulated seconds per headless frame (default 1/60)")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                // "1e-2" passes both checks; "0.5" passes this one and is refused by the range
                // that follows.
                if (!is_decimal_number(v))
                    return "must be a plain decimal number of seconds (got \"" + v + "\")";
                return {};
            },
            "S"))
        ->check(CLI::Range(0.001, 0.25));
    app.add_option("--summary", o.summary_path,
                   "Write the end-of-run summary to this file as JSON");
    app.add_option("--replay", o.replay_path,
                   "Play a recorded run (a .replay file) and check it gives the same result");
    // needs looks the other option up by name at once, so --replay must be declared before the
    // options that depend on it.
    app.add_option("--replay-camera", o.replay_camera,
                   "With --replay: watch from this camera (chase, trackside or orbit)")
        ->check(CLI::IsMember({"chase", "trackside", "orbit"}))
        ->needs("--replay");
    // The choices are strings, so the text itself is compared: "1" is accepted and "1.0" is not,
    // although the field is a double.
    app.add_option("--replay-speed", o.replay_speed,
                   "With --replay: play at this speed (0.25, 0.5, 1, 2 or 4)")
        ->check(CLI::IsMember({"0.25", "0.5", "1", "2", "4"}))
        ->needs("--replay");
    app.add_option("--scene", o.scene, "Start in this scene (name or build index)");
    app.add_option("--describe-level", o.describe_level,
                   "Lay level N and print its pieces as JSON, then exit")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                if (!is_whole_decimal(v))
                    return "must be a level number from 1 to 30 (got \"" + v + "\")";
                return {};
            },
            "N"))
        ->check(CLI::Range(1, 30));
    app.add_flag("--describe-scenes", o.describe_scenes,
                 "Print every scene with its component types and counts as JSON, then exit");
    app.add_flag("--check-content", o.check_content, "Check the level file, then exit");
    app.add_flag("--explore-menu", o.explore_menu,
                 "Click through every menu state, print the faults found as JSON, then exit");
    app.add_option("--levels", o.levels_path,
                   "Level file (default: the one shipped with the game)");
    app.add_option("--script", o.script_path, "Play the timed actions of this file");
    // The value is optional, and the list is stored as text without its form being checked here.
    app.add_option("--autoplay", o.autoplay_levels,
                   "Play from the splash with the autopilot: LEVELS as 3, 1-5 or 2,4,6 "
                   "(default: the next unlocked level)")
        ->expected(0, 1);
    auto item_number = [](int last) {
        return CLI::Validator(
            [last](std::string& v) -> std::string {
                // The order of the tests protects stoi: digits only, then at most three of them,
                // so it can neither fail nor overflow. The length limit also refuses "0008".
                if (!is_whole_decimal(v) || v.size() > 3 || std::stoi(v) < 1 || std::stoi(v) > last)
                    return "must be a number from 1 to " + std::to_string(last) + " (got \"" + v +
                           "\")";
                return {};
            },
            "N");
    };
    // The validator refuses 0, so a 0 in the field means the option was not given.
    app.add_option("--vehicle", o.autoplay_vehicle,
                   "With --autoplay: buy (coins allowing) and choose vehicle N in the garage first")
        ->check(item_number(8))
        ->needs("--autoplay");
    app.add_option("--driver", o.autoplay_driver,
                   "With --autoplay: buy (coins allowing) and choose driver N in the garage first")
        ->check(item_number(5))
        ->needs("--autoplay");
    try {
        app.parse(argc, argv);
        o.window_width = window_size.first;
        o.window_height = window_size.second;
        // This check can create the folder, so it waits until the rest of the line has been
        // accepted. Its message already names the option, and the throw lands in the ParseError
        // handler below.
        if (!o.device.screenshot_dir.empty())
            if (std::string why = check_screenshot_dir(o.device.screenshot_dir); !why.empty())
                throw CLI::ValidationError(why);
        // autoplay_levels is empty both without --autoplay and with a bare one, so only the count
        // tells them apart.
        o.autoplay = app.count("--autoplay") > 0;
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it must be caught first or --help would be
        // reported as an error.
        result.exit_code = app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "skyramp: %s (see --help)\n", e.what());
        // One fixed code replaces CLI11's separate number for each kind of error.
        result.exit_code = 2;
    }
    // After an error the options may be only partly filled in, so exit_code has to be looked at
    // first; it is still -1 when the line was accepted.
    return result;
}

}  // namespace sr
