#pragma once
// The platform log. Debug lines are the developer log lines of the game; they are shown
// only when the log level is Debug (--verbose). Sinks let tests and the headless runner
// see every line.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace sr {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* to_string(LogLevel level);

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);
    // Lines below this level are not written to stderr (sinks see every line).
    static void set_stderr_level(LogLevel level);
    static LogLevel stderr_level();
    static int add_sink(Sink sink);
    static void remove_sink(int id);
    static void flush();
};

namespace detail {
template <class... A>
std::string concat(const A&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}
}  // namespace detail

template <class... A>
void log_debug(const A&... parts) {
    Log::write(LogLevel::Debug, detail::concat(parts...));
}
template <class... A>
void log_info(const A&... parts) {
    Log::write(LogLevel::Info, detail::concat(parts...));
}
template <class... A>
void log_warning(const A&... parts) {
    Log::write(LogLevel::Warning, detail::concat(parts...));
}
template <class... A>
void log_error(const A&... parts) {
    Log::write(LogLevel::Error, detail::concat(parts...));
}

}  // namespace sr
