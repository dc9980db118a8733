#pragma once
// What an object looks like, headless: a primitive mesh scaled by the object's transform, and
// the material the game code recolours or scrolls. The window draws it; headless it is state.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

enum class MeshShape { Box, Wedge, Cylinder, Sphere, Plane };

struct Material {
    Color color = Color::white();
    std::string texture;        // a named procedural texture ("stripes", "checker"); empty: none
    Vec2 texture_offset{0, 0};  // scrolled by the game (moving belts, water)
    Vec2 texture_scale{1, 1};
    bool unlit = false;  // skies, markers, glowing signs
};

class MeshRenderer : public Component {
  public:
    MeshShape shape = MeshShape::Box;
    // The mesh's own size and offset in the object's local space, before the transform.
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};
    Material material;
    bool cast_shadows = true;

    // Which of two meshes was enabled first (open meshes are drawn in that order).
    std::uint64_t render_serial() const { return *render_serial_; }

    void on_enable() override;
    void on_disable() override;

  private:
    friend class RenderRegistry;
    Fresh<int> render_slot_;
    Fresh<std::uint64_t> render_serial_;
};

}  // namespace sr
