#pragma once
// Reads and checks the level file. Every fault names the file, the level and the field
// ("levels.json: level 7: order: entry 3 is 9, there are 5 middle pieces"); the game refuses
// to start on one. A damaged or hostile file yields such an error, never a crash.

#include <stdexcept>
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace sr {

class LevelDataError : public std::runtime_error {
  public:
    explicit LevelDataError(const std::string& what) : std::runtime_error(what) {}
};

// How many templates of each kind the gameplay scene offers: order entries must name one.
struct PieceCounts {
    int starts = 0;
    int middles = 0;
    int ends = 0;
};

class LevelLoader {
  public:
    static constexpr int kLevelCount = 30;
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // The level file shipped with the game.
    static std::string default_path();

    // Throws LevelDataError.
    static std::vector<LevelData> load_file(const std::string& path, const PieceCounts& counts);
    static std::vector<LevelData> parse(const std::string& text, const std::string& file_name,
                                        const PieceCounts& counts);

    // The levels the scenes build: those of use(), or else the shipped file, loaded on first
    // use (a fault throws every time it is asked).
    static const std::vector<LevelData>& levels();
    // Levels checked by the caller (the app, a test) replace the shipped ones.
    static void use(std::vector<LevelData> levels);
    // The level numbered n (1-based); a content fault outside 1..30.
    static const LevelData& level(int n);
};

}  // namespace sr
