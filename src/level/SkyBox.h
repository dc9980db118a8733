#pragma once
// A sky the in-level controller can choose for a level: the two colours of the sky's
// gradient, applied to the world's sky settings.

#include "platform/core/Math.h"

namespace sr {

struct SkyBox {
    Color zenith{0.26f, 0.46f, 0.78f, 1};
    Color horizon{0.78f, 0.86f, 0.94f, 1};
    bool operator==(const SkyBox&) const = default;
};

}  // namespace sr
