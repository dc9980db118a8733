#pragma once
// Physics queries and settings for game code, on the current world.

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/RaycastHit.h"

namespace sr {

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kDefaultRaycastLayers = RayQuery::kDefaultLayers;

    // Closest hit along the ray within max_distance (infinity allowed, at any distance) on
    // the layers in layer_mask; triggers count only when hit_triggers is set. A ray starting
    // inside a collider does not hit that collider. A query with a NaN or infinite origin or
    // direction is a content fault.
    static bool raycast(const RayQuery& query, RaycastHit& hit);

    static Vec3 gravity();
    static void set_gravity(Vec3 g);
};

// Mask of the given layer numbers, e.g. layer_mask({19}).
inline std::uint32_t layer_mask(std::initializer_list<int> layers) {
    return Layers::mask(layers);
}

}  // namespace sr
