#pragma once
// Plays a script of timed actions, one per line: `<delay> <action> [args]`, the delay in
// seconds of the simulated clock after the previous line; `#` starts a comment. Actions:
// press NAME, key NAME, hold INPUT SECONDS (throttle, brake, left, right, tiltup, tiltdown),
// autopilot on|off, wait-scene INDEX [TIMEOUT], wait-active NAME [TIMEOUT], pause, resume,
// quit. A line that cannot be read, a missing or inactive button or a wait that times out
// stops the run with an error naming the line.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace sr {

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
    bool run(const ScriptLine& line);  // false: wait and try again next frame
    void fail(const ScriptLine& line, const std::string& message);
    void apply_holds();

    std::vector<ScriptLine> lines_;
    std::string file_;
    std::size_t next_ = 0;
    double line_started_ = 0;  // simulated time the previous line finished
    double wait_started_ = -1;
    std::vector<Hold> holds_;
    std::vector<int> keys_up_next_;
    std::optional<std::string> error_;
};

}  // namespace sr
