#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace sr {

ParseResult parse_command_line(int argc, char** argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App app{"Skyramp: stunt driving on an elevated track of ramps.", "skyramp"};
    app.add_flag("--headless", o.headless, "Run without a window (tests, scripted runs, CI)");
    app.add_option("--seconds", o.seconds, "Stop after this many simulated seconds")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                try {
                    std::size_t used = 0;
                    double d = std::stod(v, &used);
                    if (used == v.size() && d >= 0) return {};
                } catch (const std::exception&) {
                }
                return "must be a number of seconds, 0 or more (got \"" + v + "\")";
            },
            "SECONDS"));
    app.add_option("--store", o.store_path,
                   "Saved-game store file (default: the user's data folder)");
    app.add_option("--events", o.events_path, "Append analytics events to this file as JSON lines");
    app.add_option("--seed", o.seed, "Seed the shared random generator (repeatable runs)");
    app.add_flag("-v,--verbose", o.verbose, "Show the developer log lines");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.exit_code = app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "skyramp: %s (see --help)\n", e.what());
        result.exit_code = 2;
    }
    return result;
}

}  // namespace sr
