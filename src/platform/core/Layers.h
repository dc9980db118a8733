#pragma once
// Layers 0-31, known to the engine by number and by registered name. The engine names only
// its own (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"); the game
// registers its layers at start (state/GameLayers.h). `LayerMask` is the same class under the
// name game code knows it by: LayerMask::name_to_layer(name).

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

    // -1 for an unknown name.
    static int name_to_layer(std::string_view name);
    // Empty for an unnamed layer.
    static const std::string& layer_to_name(int layer);
    // Names (or renames) a layer; out of range is ignored.
    static void set_name(int layer, std::string name);
    static std::uint32_t mask(std::initializer_list<int> layers);
    static constexpr std::uint32_t kAll = 0xffffffffu;
};

using LayerMask = Layers;

}  // namespace sr
