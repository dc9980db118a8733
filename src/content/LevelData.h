#pragma once
// The content of one level as the level file gives it: its track order, clock, enemies, sky
// and the items placed along the track. Loaded and checked by LevelLoader.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sr {

// What can stand along a track. The names are the level file's.
enum class ItemKind {
    Enemy,          // an enemy vehicle to destroy (counts toward the enemy total)
    Attacker,       // an attacker that sets fires on the ground
    Plane,          // the plane with its briefing, runway and parking
    Helicopter,     // the helicopter flight, with its skip
    Rope,           // a rope of jointed links across the road
    Mover,          // an obstacle moving to and fro
    Spawner,        // drops objects near the player
    Explosive,      // a barrel that explodes on contact
    Health,         // a health pick-up
    Gate,           // a gate that opens as the player comes near
    CameraTrigger,  // switches the camera to its far view and back
    ExtraTime,      // adds seconds to the clock
    StreetLight,    // a lamp beside the road (night levels)
};

struct LevelItem {
    ItemKind kind = ItemKind::Health;
    int piece = 0;      // 0-based index into the laid pieces (0 is the start piece)
    Vec3 at{0, 0, 10};  // local offset on that piece
    float value = 0;    // seconds for extra time; unused otherwise
};

enum class Sky { Day, Dusk, Night };

// Medal times in seconds from the release to the finish: gold <= silver <= bronze.
struct LevelMedals {
    double gold = 0;
    double silver = 0;
    double bronze = 0;
};

struct LevelData {
    int level = 0;      // 1..30
    std::string mode;   // "easymode", "Challengingmode" or "nightmode"
    std::string order;  // the track order string
    int segmentsbeforeEachCheckpoint = 1;
    std::optional<float> clock;  // none: the level has no clock
    int enemies = 0;
    Sky sky = Sky::Day;
    std::vector<LevelItem> items;
    std::optional<LevelMedals> medals;  // none: the level awards no medals
};

const char* item_kind_name(ItemKind kind);
const char* sky_name(Sky sky);
// The mode of a level number: 1-10 easy, 11-20 challenging, 21-30 night.
const char* mode_of_level(int level);

}  // namespace sr
