#pragma once
// Descriptions printed by --describe-scenes and --describe-level, built in a world of their
// own with a store in memory.

#include <functional>
#include <nlohmann/json.hpp>

namespace sr {

class World;

// Builds each of the game's scenes in a world of its own (an in-memory store, one frame run)
// and hands it to `fn` with its build index; the statics are cleared between and after.
void for_each_shipped_scene(const std::function<void(World&, int)>& fn);
// {"scenes": [{"index": 0, "name": "Splash", "components": {"splash": 1, ...}}, ...]}
nlohmann::json describe_scenes();
// The component types (with counts) of the active scene of `w`, inactive objects included.
nlohmann::json describe_components(const World& w);
// Level n as laid by its generator (n in 1..30).
nlohmann::json describe_level(int n);

}  // namespace sr
