#pragma once
// The game's physical layers and tags: part of the contract between code and level content.
// register_game_layers() names them in the engine; the app calls it at world set-up, and so do
// tests that look layers up by name.

#include <string_view>

namespace sr {

struct GameLayers {
    static constexpr int kDriveableArea = 8;  // the track: wheels count contacts only here
    static constexpr int kRadar = 9;          // drawn by the radar camera
    static constexpr int kInvisible = 10;     // hidden from the radar camera
    static constexpr int kStreetLight = 11;   // lights switched by distance
    static constexpr int kDeadEnemy = 19;     // wrecked enemies
};

namespace tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view Health = "Health";
inline constexpr std::string_view Explosive = "Explosive";
inline constexpr std::string_view Props = "Props";
inline constexpr std::string_view ParticlesTag = "ParticlesTag";
inline constexpr std::string_view Hardles = "Hardles";
inline constexpr std::string_view Bullet = "Bullet";
inline constexpr std::string_view briefpoint = "briefpoint";
inline constexpr std::string_view Runway = "Runway";
inline constexpr std::string_view FalseRunway = "FalseRunway";
inline constexpr std::string_view helicopter = "helicopter";
inline constexpr std::string_view Rope = "Rope";
inline constexpr std::string_view Terrain = "Terrain";
}  // namespace tags

// Names the layers ("DriveableArea", "Radar", "Invisible", "StreetLight", "DeadEnemy") and
// the tags above in the engine. Safe to call more than once.
void register_game_layers();

}  // namespace sr
