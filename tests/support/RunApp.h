#pragma once
// The game's command line run in this process: `skyramp ARGS...`, its exit code. The statics
// a run leaves behind are cleared and the shipped level file is put back for the next test.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "state/Statics.h"

namespace sr::test {

inline int run(std::vector<std::string> args) {
    args.insert(args.begin(), "skyramp");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    reset_statics();
    int code = run_app(static_cast<int>(args.size()), argv.data());
    reset_statics();
    LevelLoader::use(LevelLoader::load_file(LevelLoader::default_path(), track_piece_counts()));
    return code;
}

// A JSON file a run wrote (its summary, a report).
inline nlohmann::json read_json(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

}  // namespace sr::test
