// Keeps the layering of the sources: the engine (src/platform) never reaches into the game,
// and each library is included only in the folder that wraps it. Scans the source tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace sr {
namespace {

namespace fs = std::filesystem;

// Climbs from tests/core/LayeringTest.cpp over core and tests to the project root. It uses the
// path given at compile time, so the sources must still be there when the test runs.
const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path() / "src";

// One include directive; text holds the path between the quotes or brackets, not the whole line.
struct SourceLine {
    std::string file;  // relative to src/
    int number;
    std::string text;
};

std::vector<SourceLine> include_lines() {
    std::vector<SourceLine> out;
    // Anchored at the line start, so a directive behind // is not picked up. One inside a disabled
    // #if block still is, because nothing is preprocessed.
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    for (auto& e : fs::recursive_directory_iterator(kSourceRoot)) {
        auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(e.path());
        std::string line;
        // Lines count from 1, as editors do, so that a reported place can be opened directly.
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, include))
                out.push_back({fs::relative(e.path(), kSourceRoot).generic_string(), n, m[1]});
        }
    }
    return out;
}

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(LayeringTest, EngineAndLibrariesStayInTheirFolders) {
    // Stops with the path shown if the tree is not where it is expected, before the scan tries to
    // walk it.
    ASSERT_TRUE(fs::is_directory(kSourceRoot / "platform")) << kSourceRoot;
    // Matches include paths written relative to src/, such as "level/...", by their first folder.
    const std::regex game_header(
        R"(^(state|level|track|actors|menu|garage|services|fx|content|app)/)");
    // Covers headers such as btBulletDynamicsCommon.h as well as paths that begin with a Bullet
    // folder.
    const std::regex bullet(
        R"(^bt[A-Z]\w*\.h$|^(BulletCollision|BulletDynamics|LinearMath|BulletSoftBody)/|^bullet/)");
    // Takes both forms, SDL2/SDL.h and plain SDL.h or SDL_image.h.
    const std::regex sdl(R"(^SDL2?/|^SDL[_.])");
    const std::regex gl(R"(^(GL|GLES\d?|EGL|KHR|epoxy|glad)/)");
    std::vector<std::string> faults;
    // The rules are independent, so one include can break several of them and is then reported for
    // each.
    for (const SourceLine& l : include_lines()) {
        const std::string where = l.file + ":" + std::to_string(l.number) + " includes " + l.text;
        if (starts_with(l.file, "platform/") && std::regex_search(l.text, game_header))
            faults.push_back(where + " (the engine must not depend on the game)");
        if (std::regex_search(l.text, bullet) && !starts_with(l.file, "platform/physics/"))
            faults.push_back(where + " (Bullet belongs to platform/physics)");
        // SDL has two homes: the render folder and one single file in platform/audio, not that
        // whole folder.
        if (std::regex_search(l.text, sdl) && !starts_with(l.file, "platform/render/") &&
            l.file != "platform/audio/SdlAudioBackend.cpp")
            faults.push_back(where + " (SDL belongs to platform/render and the SDL audio backend)");
        if (std::regex_search(l.text, gl) && !starts_with(l.file, "platform/render/"))
            faults.push_back(where + " (GL belongs to platform/render)");
    }
    // Reported together at the end, so one run shows all the breaches.
    for (const auto& f : faults) ADD_FAILURE() << f;
}

// Looks for the names with their quotes, so an identifier with the same spelling is no breach, but
// a quoted name in a comment is. Unlike the include scan, this one reads files with any extension.
TEST(LayeringTest, TheEngineDoesNotNameTheGamesLayers) {
    // The game registers these at start (state/GameLayers.h).
    const std::vector<std::string> names = {"\"DriveableArea\"", "\"DeadEnemy\"", "\"StreetLight\"",
                                            "\"Radar\"", "\"Invisible\""};
    for (auto& e : fs::recursive_directory_iterator(kSourceRoot / "platform")) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (const auto& name : names)
                if (line.find(name) != std::string::npos)
                    ADD_FAILURE() << fs::relative(e.path(), kSourceRoot).generic_string() << ":"
                                  << n << " names the game layer " << name;
    }
}

}  // namespace
}  // namespace sr
