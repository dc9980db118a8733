#pragma once
// The enabled canvases of a world (a plain service, safe to create at any point of a frame).

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sr {

class Canvas;

class CanvasRegistry : public Service {
  public:
    static CanvasRegistry& of(World& world) { return world.service_or_add<CanvasRegistry>(); }
    void add(Canvas& c);
    void remove(Canvas& c);
    // Root canvases on active objects, in draw order (ascending sort order, then enable order).
    std::vector<Canvas*> roots() const;

  private:
    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace sr
