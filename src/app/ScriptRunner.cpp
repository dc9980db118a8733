/*
 * Reads a script of timed actions, checks it in full, then plays it from the start of each frame.
 * Parsing throws on the first bad line, so the running code reads arguments without checking them
 * again. Each frame runs the lines that are due, in order, until one is early, has to wait or
 * fails; a line that waits is tried again next frame, with its progress kept in wait_started_ or
 * gesture_. Held inputs outlive their line and are written to the driving axes after the lines
 * have run.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/input/Key.h"
#include "platform/input/PointerInjector.h"
#include "platform/ui/ClickProbe.h"
#include "platform/ui/UiSystem.h"

namespace sr {

namespace {
// A new action needs its name here, its argument checks in parse and a branch in run, which
// returns true without doing anything for a name it does not handle.
const char* const kActions[] = {"press",      "click",       "drag",  "touch",  "key", "hold",
                                "autopilot",  "wait-scene",  "wait-active", "pause", "resume",
                                "quit"};
const char* const kInputs[] = {"throttle", "brake",  "left",     "right",
                               "tiltup",   "tiltdown", "handbrake"};

// Accepts 0 to 1e6 and leaves `out` untouched on failure, so callers can preset a default. stod
// throws on a number too large for a double, which counts as unreadable too.
bool read_seconds(const std::string& text, double& out) {
    if (!is_decimal_number(text)) return false;  // stod would take hex and "inf"
    try {
        std::size_t used = 0;
        double d = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(d) || d < 0 || d > 1e6) return false;
        out = d;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
// A coordinate of the reference canvas: a plain decimal from 0 to `max`.
bool read_coordinate(const std::string& text, float max, float& out) {
    // Digits and dots only, so a sign or an exponent is refused; something like "1.2.3" gets past
    // this and is refused by read_seconds.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    double d = 0;
    if (!read_seconds(text, d) || d > max) return false;
    out = static_cast<float>(d);
    return true;
}

// Ignores the results of read_coordinate: parse has already checked both numbers against the same
// limits.
Vec2 coordinates(const ScriptLine& line, std::size_t first) {
    Vec2 p;
    read_coordinate(line.args[first], 1280, p.x);
    read_coordinate(line.args[first + 1], 720, p.y);
    return p;
}
}  // namespace

std::vector<ScriptLine> ScriptRunner::parse(const std::string& text, const std::string& file) {
    std::vector<ScriptLine> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so errors name the line as an editor
        // shows it.
        ++number;
        // Throws, so each check below can rely on the ones before it: args[0] of a key line is
        // read only once the count is known to be 1.
        auto fail = [&](const std::string& m) {
            throw ScriptError(file + " line " + std::to_string(number) + ": " + m);
        };
        // Cuts at the first # even inside a word, so a name containing one cannot be written; nor
        // can one with spaces, as words split on them.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        ScriptLine line;
        line.number = number;
        if (!read_seconds(w[0], line.delay)) fail("\"" + w[0] + "\" is not a delay in seconds");
        if (w.size() < 2) fail("no action after the delay");
        line.action = w[1];
        line.args.assign(w.begin() + 2, w.end());
        bool known = false;
        for (const char* a : kActions) known |= line.action == a;
        if (!known) fail("unknown action \"" + line.action + "\"");
        const std::size_t n = line.args.size();
        const std::string& a = line.action;
        double seconds = 0;
        if ((a == "press" || a == "key") && n != 1) fail(a + " takes one name");
        if (a == "key" && !key_from_name(line.args[0]))
            fail("unknown key \"" + line.args[0] + "\"");
        if (a == "click" && n != 2) fail("click takes X and Y");
        if ((a == "drag" || a == "touch") && n != 5)
            fail(a + " takes X1 Y1 X2 Y2 and a number of seconds");
        if (a == "click" || a == "drag" || a == "touch") {
            // Walks the X Y pairs: one for a click, two for a drag or touch (i = 0 and 2), leaving
            // args[4] for the seconds.
            for (std::size_t i = 0; i + 1 < n && i < 4; i += 2) {
                float v = 0;
                if (!read_coordinate(line.args[i], 1280, v) ||
                    !read_coordinate(line.args[i + 1], 720, v))
                    fail("\"" + line.args[i] + " " + line.args[i + 1] +
                         "\" is not a point of the 1280 x 720 canvas");
            }
            if ((a == "drag" || a == "touch") && !read_seconds(line.args[4], seconds))
                fail("\"" + line.args[4] + "\" is not seconds");
        }
        if (a == "hold") {
            if (n != 2) fail("hold takes an input and a number of seconds");
            bool input = false;
            for (const char* i : kInputs) input |= line.args[0] == i;
            if (!input) fail("unknown input \"" + line.args[0] + "\"");
            if (!read_seconds(line.args[1], seconds))
                fail("\"" + line.args[1] + "\" is not seconds");
        }
        if (a == "autopilot" && (n != 1 || (line.args[0] != "on" && line.args[0] != "off")))
            fail("autopilot takes on or off");
        if (a == "wait-scene" || a == "wait-active") {
            if (n < 1 || n > 2) fail(a + " takes a target and an optional timeout");
            if (a == "wait-scene") {
                // Read once, as a plain integer: "0x2" or "20e-1" is no scene.
                const std::string& t = line.args[0];
                // At most six digits, so stoi below cannot overflow.
                if (!is_whole_decimal(t) || t.size() > 6)
                    fail("\"" + t + "\" is not a scene index");
                line.scene = std::stoi(t);
            }
            if (n == 2 && !read_seconds(line.args[1], seconds))
                fail("\"" + line.args[1] + "\" is not a timeout in seconds");
        }
        if ((a == "pause" || a == "resume" || a == "quit") && n != 0) fail(a + " takes nothing");
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<ScriptLine> ScriptRunner::load(const std::string& path) {
    // Binary mode leaves carriage returns in the text; parse drops them as white space between
    // words.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path + ": cannot be read");
    std::stringstream s;
    s << in.rdbuf();
    return parse(s.str(), path);
}

ScriptRunner::ScriptRunner(std::vector<ScriptLine> lines, std::string file)
    : lines_(std::move(lines)), file_(std::move(file)) {}

// Ends the script as well as the run: with next_ past the last line and no holds left, finished()
// turns true, and apply_holds later in the same frame sees that the holds are gone.
void ScriptRunner::fail(const ScriptLine& line, const std::string& message) {
    error_ = file_ + " line " + std::to_string(line.number) + ": " + message;
    next_ = lines_.size();
    holds_.clear();
    world().request_quit();
}

void ScriptRunner::apply_holds() {
    auto* axes = world().service<DrivingAxes>();
    if (!axes) return;
    const double now = world().time().unscaled_time;
    // Holds run out even while the autopilot is driving, because this comes before the check for
    // it. The small slack keeps rounding in the clock from stretching a hold by a frame.
    std::erase_if(holds_, [&](const Hold& h) { return now >= h.until - 1e-9; });
    auto* pilot = world().service<Autopilot>();
    if (pilot && pilot->enabled) return;
    float throttle = 0, brake = 0, steer = 0, tilt = 0;
    bool handbrake = false;
    for (const Hold& h : holds_) {
        if (h.input == "throttle") throttle = 1;
        if (h.input == "brake") brake = 1;
        // Steering and tilt add up, so left and right held together cancel to 0.
        if (h.input == "left") steer -= 1;
        if (h.input == "right") steer += 1;
        if (h.input == "tiltup") tilt += 1;
        if (h.input == "tiltdown") tilt -= 1;
        if (h.input == "handbrake") handbrake = true;
    }
    if (holds_.empty()) {
        if (!holding_) return;
        // The last hold let go: zero once, then leave the axes to the player's controls.
        holding_ = false;
        // Hands the axes back only if the script took them; code_driven set earlier by something
        // else stays set. The zeros are still written below.
        if (claimed_axes_) axes->code_driven = false;
        claimed_axes_ = false;
    } else if (!holding_) {
        holding_ = true;
        claimed_axes_ = !axes->code_driven;
        axes->code_driven = true;
    }
    axes->throttle = throttle;
    axes->brake = brake;
    axes->steer = steer;
    axes->tilt = tilt;
    axes->handbrake = handbrake;
}

// Returns true when the line is finished and false to be called again next frame with the same
// line.
bool ScriptRunner::run(const ScriptLine& line) {
    World& w = world();
    const std::string& a = line.action;
    const double now = w.time().unscaled_time;
    if (a == "press" || a == "click" || a == "drag" || a == "touch") {
        return run_pointer(line);
    } else if (a == "key") {
        w.service_or_add<PointerInjector>().tap_key(*key_from_name(line.args[0]));
    } else if (a == "hold") {
        double seconds = 0;
        read_seconds(line.args[1], seconds);
        // The line ends at once and the hold goes on by itself, so holds can overlap: "0 hold
        // throttle 5" followed by "1 hold left 2" gives throttle from 0 to 5 s and left from 1 to
        // 3 s.
        holds_.push_back({line.args[0], now + seconds});
    } else if (a == "autopilot") {
        w.service_or_add<Autopilot>().set_enabled(line.args[0] == "on");
    } else if (a == "wait-scene" || a == "wait-active") {
        double timeout = kDefaultTimeout;
        if (line.args.size() == 2) read_seconds(line.args[1], timeout);
        // Negative means no wait is under way. The start is kept over the retries and reset once
        // the wait is met, so the next wait gets its full timeout.
        if (wait_started_ < 0) wait_started_ = now;
        // The condition is tested before the timeout, so a target already there passes even with a
        // timeout of 0. A pending load does not count as arrived, since the active scene is about
        // to be replaced.
        bool met = a == "wait-scene"
                       ? !w.load_pending() && w.active_scene().build_index() == line.scene
                       : w.find(line.args[0]) != nullptr;
        if (!met) {
            if (now - wait_started_ >= timeout)
                fail(line, a + " " + line.args[0] + " timed out after " +
                               std::to_string(static_cast<int>(timeout)) + " s");
            return false;
        }
        wait_started_ = -1;
    } else if (a == "pause") {
        w.application_pause(true);
    } else if (a == "resume") {
        w.application_pause(false);
    } else if (a == "quit") {
        w.request_quit();
    }
    return true;
}

// Takes at least two calls: the first aims and hands the gesture to the injector, later ones wait
// until it has been played out. The next line's delay therefore counts from the end of the
// gesture.
bool ScriptRunner::run_pointer(const ScriptLine& line) {
    World& w = world();
    auto& injector = w.service_or_add<PointerInjector>();
    UiSystem& ui = w.service_or_add<UiSystem>();
    const std::string& a = line.action;
    if (!gesture_) {
        if (injector.busy()) return false;  // a key tapped just before is still going down
        Gesture g;
        // Read before anything is injected, so that a click made by this gesture shows as a change
        // in the count.
        g.clicks_before = ui.pointer_clicks();
        ClickProbe probe(w);
        if (a == "press") {
            ClickAim aim = probe.aim(line.args[0]);
            if (!aim.ok()) {
                fail(line, "press " + line.args[0] + ": " + aim.fault);
                // True although it failed: frame_begin checks error_ right after.
                return true;
            }
            g.target = aim.button;
            g.point = aim.point;
            injector.click(aim.point);
        } else if (a == "click") {
            g.point = probe.reference_to_screen(coordinates(line, 0));
            log_info("script: click at (", g.point.x, ", ", g.point.y, ") lands on ",
                     probe.caught_at(g.point));
            injector.click(g.point);
        } else {
            double seconds = 0;
            read_seconds(line.args[4], seconds);
            Vec2 from = probe.reference_to_screen(coordinates(line, 0));
            g.point = probe.reference_to_screen(coordinates(line, 2));
            log_info("script: ", a, " from (", from.x, ", ", from.y, ") on ",
                     probe.caught_at(from));
            if (a == "touch")
                injector.touch(from, g.point, seconds);
            else
                injector.drag(from, g.point, seconds);
        }
        gesture_ = g;
        return false;
    }
    if (injector.busy()) return false;
    const Gesture g = *gesture_;
    // Cleared before the check, so the next pointer line starts a gesture of its own.
    gesture_.reset();
    // The button let go over must be the one pressed, as a player's click would have it.
    if (g.target && (ui.pointer_clicks() == g.clicks_before || ui.last_clicked() != g.target)) {
        char at[64];
        std::snprintf(at, sizeof at, "(%.0f, %.0f)", g.point.x, g.point.y);
        fail(line, "press " + line.args[0] + ": the click at " + at +
                       " did not press it; it now lands on " + ClickProbe(w).caught_at(g.point));
    }
    return true;
}

void ScriptRunner::frame_begin() {
    const double now = world().time().unscaled_time;
    // Lines with no delay can run in the same frame. Timing starts from the frame a line finished
    // in, not from when it was due: with frames of 0.02 s, two lines of delay 0.05 run at 0.06 and
    // 0.12.
    while (next_ < lines_.size() && !error_) {
        const ScriptLine& line = lines_[next_];
        if (now + 1e-9 < line_started_ + line.delay) break;
        if (!run(line)) break;
        if (error_) break;
        ++next_;
        line_started_ = now;
    }
    // After the lines, so a hold started this frame already drives this frame.
    apply_holds();
}

}  // namespace sr
