#pragma once
// Walks a menu the way a curious player would: from where it opens, it clicks every button a
// player can see and press (through the real pointer and hit test), breadth first, in every
// state it reaches (a state is the set of visible panels plus the stored keys), and reports
// what a player would trip over:
// - a dead end: a state from which neither a level start nor the home state (the menu with
//   its home button pressable) can be reached;
// - a button that changes nothing observable (panel, scene, stored key, analytics event, ad
//   request, sound other than the click, page opened, toast, which objects are active) and
//   is not listed as decorative (pressing it again right after it worked does not count);
// - a content fault logged; coins below zero; coins paid without anything coming to be owned.
//
// A state is restored by replaying its click path into a fresh world from the factory, so a
// walk needs no snapshots and each click is seen exactly as a player would meet it. The
// buttons are tried once for each look of the screen (the visible panels and the buttons
// that can be pressed), in the first (shortest) state that shows it; a state that differs
// from it only in stored keys is counted, its click judged, and walked no further. The walk
// goes on a breadth level at a time until a level shows no new look, up to max_depth.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sr {

class World;

struct ExplorerSetup {
    // A fresh world at its first scene; the walk starts once the menu has settled.
    std::function<std::unique_ptr<World>()> make_world;
    std::string menu_scene = "MainMenu";
    std::string level_scene = "Gameplay";  // a load of it is a level start
    std::string home_button = "Play";      // the home state: this button can be pressed
    std::set<std::string> decorative;      // button paths that may change nothing
    std::set<std::string> quiet_sounds = {"click"};  // the buttons' own tick
    int max_depth = 10;
    // A state is settled once its panels and store held still this long after a click (and
    // after the opening, which has the disclaimer's 3 s to sit through).
    double quiet_seconds = 1.5;
    double opening_quiet_seconds = 3.5;
    double max_settle = 15;  // a screen with nothing to press waits this long

};

struct ExplorerReport {
    int states = 0;        // distinct states reached in the menu
    int buttons = 0;       // distinct buttons pressed
    int clicks = 0;        // clicks made, replays not counted
    int depth = 0;         // breadth levels walked
    int dead_ends = 0;
    int unexplored = 0;    // states left at the last level
    std::vector<std::string> faults;  // stable texts, sorted, each once
    std::vector<std::string> where;   // for each fault: the clicks that first met it
    nlohmann::json to_json() const;
};

ExplorerReport explore_menu(const ExplorerSetup& setup);

// The game's own scenes in a world like the command line's, with an in-memory store holding
// `store`, and quick, sure ads so every ad flow ends while a state settles.
std::unique_ptr<World> make_explorer_world(const std::vector<std::pair<std::string, int>>& store,
                                           unsigned seed = 7);
// Everything unlocked and plenty of coins.
std::vector<std::pair<std::string, int>> rich_store();

// `skyramp --explore-menu [--store PATH]`: walks the game's menu from a fresh store and from
// the rich one (or from a copy of PATH's keys; PATH itself is only read), prints the report
// as JSON; 0 when no fault was found, 1 otherwise, 3 when the store cannot be read.
int explore_menu_command(const std::string& store_path);

}  // namespace sr
