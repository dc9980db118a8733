/*
 * Sends each message to stderr, if its level is high enough, and then to every registered sink.
 * The level, the sinks and the id counter live in one function-local static guarded by its mutex.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace sr {

namespace {
struct LogState {
    std::mutex mutex;
    LogLevel stderr_level = LogLevel::Info;
    std::map<int, Log::Sink> sinks;
    int next_id = 1;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

const char* to_string(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.stderr_level) {
        // A string_view need not end in a null, hence the explicit length.
        std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(message.size()),
                     message.data());
    }
    // Sinks run in ascending id order with the mutex held, so a sink must not log or add or remove
    // sinks: std::mutex is not recursive.
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

void Log::set_stderr_level(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().stderr_level = level;
}

LogLevel Log::stderr_level() {
    std::lock_guard lock(state().mutex);
    return state().stderr_level;
}

int Log::add_sink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.next_id++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(state().mutex);
    state().sinks.erase(id);
}

void Log::flush() {
    std::fflush(stderr);
}

}  // namespace sr
