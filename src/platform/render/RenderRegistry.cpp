#include "platform/render/RenderRegistry.h"

#include <algorithm>

#include "platform/render/DecalBatch.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"

namespace sr {

// Each entry knows its place in its list, so leaving is a swap with the last one. A clone
// starts with no place of its own (the slot is run-time state), and an entry is only ever
// moved or removed where its slot really holds it.
template <class T>
void RenderRegistry::add_to(std::vector<T*>& list, T& item) {
    int& slot = *item.render_slot_;
    if (slot >= 0 && slot < static_cast<int>(list.size()) && list[static_cast<std::size_t>(slot)] == &item)
        return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RenderRegistry::remove_from(std::vector<T*>& list, T& item) {
    int& slot = *item.render_slot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(slot)] != &item)
        return;
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    *last->render_slot_ = slot;
    list.pop_back();
    slot = -1;
}

void RenderRegistry::add(MeshRenderer& m) {
    add_to(meshes_, m);
    *m.render_serial_ = next_serial_++;
}
void RenderRegistry::remove(MeshRenderer& m) {
    remove_from(meshes_, m);
}
void RenderRegistry::add(Light& l) {
    add_to(lights_, l);
}
void RenderRegistry::remove(Light& l) {
    remove_from(lights_, l);
}
void RenderRegistry::add(ParticleEmitter& e) {
    add_to(emitters_, e);
}
void RenderRegistry::remove(ParticleEmitter& e) {
    remove_from(emitters_, e);
}
void RenderRegistry::add(DecalBatch& d) {
    add_to(decals_, d);
}
void RenderRegistry::remove(DecalBatch& d) {
    remove_from(decals_, d);
}

}  // namespace sr
