#pragma once
// What the renderer draws, kept as it changes instead of searched for every frame: the enabled
// mesh renderers, lights, particle emitters and decal batches on active objects. Each registers itself when
// it is enabled and leaves when it is disabled (destroyed or its scene unloaded included), so
// a frame costs what it draws, not what the scene holds.

#include <cstdint>
#include <vector>

#include "platform/core/World.h"

namespace sr {

class DecalBatch;
class Light;
class MeshRenderer;
class ParticleEmitter;

class RenderRegistry : public Service {
  public:
    static RenderRegistry& of(World& world) { return world.service_or_add<RenderRegistry>(); }

    void add(MeshRenderer& m);
    void remove(MeshRenderer& m);
    void add(Light& l);
    void remove(Light& l);
    void add(ParticleEmitter& e);
    void remove(ParticleEmitter& e);
    void add(DecalBatch& d);
    void remove(DecalBatch& d);

    // In no set order (removal swaps the last one in); a mesh's `render_serial()` tells which
    // of two was enabled first.
    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
    const std::vector<DecalBatch*>& decals() const { return decals_; }

  private:
    template <class T>
    static void add_to(std::vector<T*>& list, T& item);
    template <class T>
    static void remove_from(std::vector<T*>& list, T& item);

    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<ParticleEmitter*> emitters_;
    std::vector<DecalBatch*> decals_;
    std::uint64_t next_serial_ = 1;
};

}  // namespace sr
