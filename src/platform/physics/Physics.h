#pragma once
// Physics queries and settings for game code, on the current world.

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace sr {

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Every layer except "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << Layers::kIgnoreRaycast);

    // Closest hit along the ray within max_distance (infinity allowed) on the layers in
    // layer_mask; triggers count only when query_triggers is set. A ray starting inside a
    // collider does not hit that collider.
    static bool raycast(Vec3 origin, Vec3 direction, float max_distance, std::uint32_t layer_mask,
                        bool query_triggers, RaycastHit& hit);
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float max_distance = kInfinity,
                        std::uint32_t layer_mask = kDefaultRaycastLayers,
                        bool query_triggers = true);

    static Vec3 gravity();
    static void set_gravity(Vec3 g);
};

// Mask of the given layer numbers, e.g. layer_mask({19}).
inline std::uint32_t layer_mask(std::initializer_list<int> layers) {
    return Layers::mask(layers);
}

}  // namespace sr
