#pragma once
// Named layers 0-31. The engine's own names plus the game's physical layers; layer 19 holds
// dead enemies.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sr {

class Layers {
  public:
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kDriveableArea = 8;
    static constexpr int kRadar = 9;
    static constexpr int kInvisible = 10;
    static constexpr int kStreetLight = 11;
    static constexpr int kDeadEnemy = 19;

    // -1 for an unknown name.
    static int name_to_layer(std::string_view name);
    // Empty for an unnamed layer.
    static const std::string& layer_to_name(int layer);
    static void set_name(int layer, std::string name);
    static std::uint32_t mask(std::initializer_list<int> layers);
    static constexpr std::uint32_t kAll = 0xffffffffu;
};

}  // namespace sr
