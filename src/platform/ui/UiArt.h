#pragma once
// The UI's own pictures, drawn in code into one atlas: the HUD icons (coin, clock, health,
// fuel) and the rounded shapes of buttons, panels, bars and pedals. An Image whose sprite
// names one of them is drawn with it (tinted by the image's colour); a shape with a corner
// is stretched as nine pieces, so its corners keep their size at any width. CPU side only:
// the renderer uploads pixels() once.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sr::ui_art {

inline constexpr std::string_view kCoin = "icon/coin";
inline constexpr std::string_view kClock = "icon/clock";
inline constexpr std::string_view kHealth = "icon/health";
inline constexpr std::string_view kFuel = "icon/fuel";
inline constexpr std::string_view kButton = "ui/button";
inline constexpr std::string_view kPanel = "ui/panel";
inline constexpr std::string_view kBar = "ui/bar";
// The level panel's tiles, by the names its controller swaps between.
inline constexpr std::string_view kLevelTile = "level";
inline constexpr std::string_view kLevelTileSelected = "level_selected";

struct Sprite {
    std::string_view name;
    int x = 0, y = 0, size = 0;  // its square in the atlas, texels (row 0 at the top)
    int corner = 0;              // texels of each side kept unstretched; 0: stretched whole
    float corner_units = 0;      // how large a corner is drawn, in canvas units
};

struct Atlas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, row 0 at the top
    std::vector<Sprite> sprites;
    Vec2 white;  // a texture coordinate where the atlas is opaque white
};

// Built on first use.
const Atlas& atlas();
// The sprite of that name (the daily prizes' pictures are the coin), null for a name that is
// not one of ours.
const Sprite* find(std::string_view name);

}  // namespace sr::ui_art
