#pragma once
// The enabled cameras and virtual cameras of a world, in the order they were enabled.

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace sr {

class Camera;
class CameraBrain;
class VirtualCamera;

class CameraRegistry : public Service {
  public:
    static CameraRegistry& of(World& world) { return world.service_or_add<CameraRegistry>(); }

    void add(Camera& c);
    void remove(Camera& c);
    void add(VirtualCamera& v);
    void remove(VirtualCamera& v);
    void add(CameraBrain& b);
    void remove(CameraBrain& b);

    std::vector<Camera*> cameras() const;
    std::vector<VirtualCamera*> virtual_cameras() const;
    std::vector<CameraBrain*> brains() const;
    // The same lists into a vector the caller keeps, so that a per-frame caller allocates
    // nothing; `out` is cleared first.
    void virtual_cameras(std::vector<VirtualCamera*>& out) const;
    void brains(std::vector<CameraBrain*>& out) const;
    // The live choice among the enabled virtual cameras on active objects: the highest
    // priority, the newest enabled among equals. Null when there is none.
    VirtualCamera* highest_priority() const;
    // Grows each time a virtual camera is enabled: of equal priorities the newest wins.
    std::uint64_t activation(const VirtualCamera& v) const;

  private:
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    struct Entry {
        Ref<VirtualCamera> camera;
        std::uint64_t activation;
    };
    std::vector<Entry> virtual_;
    std::uint64_t next_activation_ = 1;
};

}  // namespace sr
