#pragma once
// The persistent keys, each with the default its readers use. Call sites name a key through
// this catalogue: PrefsStore::GetInt(keys::Coins) reads "Coins" with its default 0.
// A family ("Car" + i) is a prefix; PrefsStore::Key(keys::Car.prefix, 3) gives "Car3".
// Each key also carries the range its readers can use: a stored value outside it (a
// hand-edited store) reads as the nearest end of the range, with a warning.

#include <cstdint>
#include <limits>
#include <string_view>

namespace sr {

inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

struct IntKey {
    std::string_view name;
    std::int32_t fallback;
    std::int32_t min = kIntMin;
    std::int32_t max = kIntMax;
};
struct BoolKey {
    std::string_view name;
    bool fallback;
};
struct KeyFamily {
    std::string_view prefix;
    std::int32_t fallback;
    std::int32_t min = kIntMin;
    std::int32_t max = kIntMax;
};

namespace keys {

// The sizes the ranges follow: levels, and the level manager's vehicle and driver lists.
inline constexpr std::int32_t kLevelCount = 30;
inline constexpr std::int32_t kVehicles = 8;
inline constexpr std::int32_t kDrivers = 5;

inline constexpr IntKey Coins{"Coins", 0, 0, kIntMax};
// Two readers, two defaults: the menu reads it with 1, the results panel with 0.
// Level 1 is always open; 31 once level 30 is done.
inline constexpr IntKey LevelsUnlocked{"LevelsUnlocked", 1, 1, kLevelCount + 1};
inline constexpr IntKey LevelsUnlockedOnResults{"LevelsUnlocked", 0, 1, kLevelCount + 1};
inline constexpr IntKey LevelNo{"LevelNo", 1, 1, kLevelCount + 1};
// Indices into the level manager's vehicle and driver lists.
inline constexpr IntKey SelectedCar{"SelectedCar", 0, 0, kVehicles - 1};
inline constexpr IntKey SelectedCharacter{"SelectedCharacter", 0, 0, kDrivers - 1};
// 1 = locked, 0 = owned; i = 1..8.
inline constexpr KeyFamily Car{"Car", 1, 0, 1};
// 1 = locked, 0 = owned; shared by the driver and weapon carousels, 1-based.
inline constexpr KeyFamily Character{"Character", 1, 0, 1};
// 0 = locked, 1 = bought (opposite polarity of Car); 0-based garage index.
inline constexpr KeyFamily Cars{"Cars", 0, 0, 1};
inline constexpr IntKey EarnedCoins{"EarnedCoins", 0, 0, kIntMax};
// Written as 1 when the vehicle carousel moves on; nothing reads it.
inline constexpr IntKey CarMoved{"Car", 0};
inline constexpr IntKey ClaimReward{"ClaimReward", 0, 0, 1};
inline constexpr IntKey Graphics{"Graphics", 1, 0, 1};
inline constexpr BoolKey isShowRateUs{"isShowRateUs", true};
inline constexpr IntKey PlayedLevelsCount{"PlayedLevelsCount", 0, 0, 3};
// Written as 1 on a confirmed star rating; nothing reads it.
inline constexpr IntKey Rate{"Rate", 0};
inline constexpr IntKey Screenshot{"Screenshot", 1, 1, kIntMax};
// 1 once the new-mode congratulation has been shown; never reset.
inline constexpr IntKey ModeChange{"ModeChange", 0, 0, 1};
// The "LevelsUnlocked" (11 or 21) for which the menu last opened straight at the modes.
inline constexpr IntKey ModeEntryLevel{"ModeEntryLevel", 0, 0, kLevelCount + 1};

// Time trial, times in whole milliseconds (0: none). "BestTime" + level + "_" + vehicle
// (0-based); the five-best table of a level is "TopTime"/"TopCar"/"TopDriver"/"TopDate"
// + level + "_" + row (0 the fastest; the date as yyyymmdd).
inline constexpr KeyFamily BestTime{"BestTime", 0};
inline constexpr KeyFamily TopTime{"TopTime", 0};
inline constexpr KeyFamily TopCar{"TopCar", 0};
inline constexpr KeyFamily TopDriver{"TopDriver", 0};
inline constexpr KeyFamily TopDate{"TopDate", 0};
// The level-best run's time at each checkpoint passed: "BestSplit" + level + "_" + i (0-based).
inline constexpr KeyFamily BestSplit{"BestSplit", 0};
// The best medal a level was completed with: 0 none, 1 bronze, 2 silver, 3 gold.
inline constexpr KeyFamily BestMedal{"BestMedal", 0};
// The ghost of the level's best run is raced (settings toggle).
inline constexpr BoolKey GhostOn{"GhostOn", true};
// The settings' sound mix, in whole percents: over everything, the music, the effects.
inline constexpr IntKey MasterVolume{"MasterVolume", 100, 0, 100};
inline constexpr IntKey MusicVolume{"MusicVolume", 70, 0, 100};
inline constexpr IntKey EffectsVolume{"EffectsVolume", 100, 0, 100};
// The driving HUD's on-screen pedals: 0 once a finger has touched the screen, 1 always,
// 2 never (settings toggle).
inline constexpr IntKey TouchControls{"TouchControls", 0, 0, 2};

}  // namespace keys
}  // namespace sr
