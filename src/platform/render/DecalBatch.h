#pragma once
// Flat quads lying where their owner puts them (skid marks on the road), drawn blended after
// the scene's meshes and before the particles, so smoke over a mark hides it. The owner keeps
// the list in world space and at a fixed length; a quad whose alpha is 0 is skipped.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

struct Decal {
    Vec3 corners[4];  // in order around the quad
    Color color = Color(0, 0, 0, 0);
};

class DecalBatch : public Component {
  public:
    std::vector<Decal>& decals() { return *decals_; }
    const std::vector<Decal>& decals() const { return *decals_; }

    // A derived class that overrides these calls this class's too.
    void on_enable() override;
    void on_disable() override;

  private:
    friend class RenderRegistry;
    Fresh<int> render_slot_;
    Fresh<std::vector<Decal>> decals_;
};

}  // namespace sr
