#pragma once
// The persistent keys, each with the default its readers use. Call sites name a key through
// this catalogue: PrefsStore::GetInt(keys::Coins) reads "Coins" with its default 0.
// A family ("Car" + i) is a prefix; PrefsStore::Key(keys::Car.prefix, 3) gives "Car3".

#include <cstdint>
#include <string_view>

namespace sr {

struct IntKey {
    std::string_view name;
    std::int32_t fallback;
};
struct BoolKey {
    std::string_view name;
    bool fallback;
};
struct KeyFamily {
    std::string_view prefix;
    std::int32_t fallback;
};

namespace keys {

inline constexpr IntKey Coins{"Coins", 0};
// Two readers, two defaults: the menu reads it with 1, the results panel with 0.
inline constexpr IntKey LevelsUnlocked{"LevelsUnlocked", 1};
inline constexpr IntKey LevelsUnlockedOnResults{"LevelsUnlocked", 0};
inline constexpr IntKey LevelNo{"LevelNo", 1};
inline constexpr IntKey SelectedCar{"SelectedCar", 0};
inline constexpr IntKey SelectedCharacter{"SelectedCharacter", 0};
// 1 = locked, 0 = owned; i = 1..8.
inline constexpr KeyFamily Car{"Car", 1};
// 1 = locked, 0 = owned; shared by the driver and weapon carousels, 1-based.
inline constexpr KeyFamily Character{"Character", 1};
// 0 = locked, 1 = bought (opposite polarity of Car); 0-based garage index.
inline constexpr KeyFamily Cars{"Cars", 0};
inline constexpr IntKey EarnedCoins{"EarnedCoins", 0};
// Written as 1 when the vehicle carousel moves on; nothing reads it.
inline constexpr IntKey CarMoved{"Car", 0};
inline constexpr IntKey ClaimReward{"ClaimReward", 0};
inline constexpr IntKey Graphics{"Graphics", 1};
inline constexpr BoolKey isShowRateUs{"isShowRateUs", true};
inline constexpr IntKey PlayedLevelsCount{"PlayedLevelsCount", 0};
// Written as 1 on a confirmed star rating; nothing reads it.
inline constexpr IntKey Rate{"Rate", 0};
inline constexpr IntKey Screenshot{"Screenshot", 1};
// 1 once the new-mode congratulation has been shown; never reset.
inline constexpr IntKey ModeChange{"ModeChange", 0};
// The "LevelsUnlocked" (11 or 21) for which the menu last opened straight at the modes.
inline constexpr IntKey ModeEntryLevel{"ModeEntryLevel", 0};

}  // namespace keys
}  // namespace sr
