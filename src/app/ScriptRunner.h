#pragma once
// Plays a script of timed actions, one per line: `<delay> <action> [args]`, the delay in
// seconds of the simulated clock after the previous line; `#` starts a comment. Actions:
// press NAME, click X Y, drag X1 Y1 X2 Y2 SECONDS, touch X1 Y1 X2 Y2 SECONDS, key NAME,
// hold INPUT SECONDS (throttle, brake, left, right, tiltup, tiltdown), autopilot on|off,
// wait-scene INDEX [TIMEOUT], wait-active NAME [TIMEOUT], pause, resume, quit. A line that
// cannot be read, a button a player could not press (missing, hidden, covered, off screen,
// not interactable) or a wait that times out stops the run with an error naming the line.
//
// Presses, clicks and drags are the mouse, fed through Input like the window's (X, Y are
// pixels of the 1280 x 720 reference canvas, bottom-left origin); a touch is a finger, held
// and moved like a drag (it holds the pedal under it, and shows the HUD's pedals); a press
// clicks the middle of the button and its line ends once the click went through. Keys are
// tapped through Input too.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sr {

class Button;

class ScriptError : public std::runtime_error {
  public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

struct ScriptLine {
    int number = 0;
    double delay = 0;
    std::string action;
    std::vector<std::string> args;
    int scene = -1;  // wait-scene's build index
};

class ScriptRunner : public System {
  public:
    static constexpr double kDefaultTimeout = 30;

    // Throws ScriptError naming the file and line of the first line that cannot be read.
    static std::vector<ScriptLine> parse(const std::string& text, const std::string& file);
    static std::vector<ScriptLine> load(const std::string& path);

    ScriptRunner(std::vector<ScriptLine> lines, std::string file);

    int order() const override { return -110; }  // before input: a key fed now counts this frame
    void frame_begin() override;

    bool finished() const { return next_ >= lines_.size() && holds_.empty(); }
    // The error that stopped the script, if one did.
    const std::optional<std::string>& error() const { return error_; }

  private:
    struct Hold {
        std::string input;
        double until;
    };
    struct Gesture {
        const Button* target = nullptr;  // a press: the button it must click (compare only)
        Vec2 point;
        std::uint64_t clicks_before = 0;
    };
    bool run(const ScriptLine& line);  // false: wait and try again next frame
    bool run_pointer(const ScriptLine& line);
    void fail(const ScriptLine& line, const std::string& message);
    void apply_holds();

    std::vector<ScriptLine> lines_;
    std::string file_;
    std::size_t next_ = 0;
    double line_started_ = 0;  // simulated time the previous line finished
    double wait_started_ = -1;
    std::vector<Hold> holds_;
    // The axes are the script's while it holds an input, and the player's (keys, pedals, a
    // scripted finger) otherwise.
    bool holding_ = false;
    bool claimed_axes_ = false;  // it set code_driven (the autopilot may have set it first)
    std::optional<Gesture> gesture_;
    std::optional<std::string> error_;
};

}  // namespace sr
