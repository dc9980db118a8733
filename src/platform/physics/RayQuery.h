#pragma once
// What a ray cast looks for. Written with designated initialisers, so every setting is named
// at the call site:
//   Physics::raycast({.origin = p, .direction = down, .max_distance = 5,
//                     .layer_mask = layer_mask({GameLayers::kDriveableArea})}, hit);

#include <cstdint>
#include <limits>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace sr {

struct RayQuery {
    // Every layer except "Ignore Raycast".
    static constexpr std::uint32_t kDefaultLayers = ~(1u << Layers::kIgnoreRaycast);

    Vec3 origin;
    Vec3 direction;  // any length but zero
    float max_distance = std::numeric_limits<float>::infinity();
    std::uint32_t layer_mask = kDefaultLayers;
    bool hit_triggers = true;  // trigger volumes count as hits
};

}  // namespace sr
