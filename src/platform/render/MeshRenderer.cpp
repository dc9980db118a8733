/*
 * Lists a mesh in the world's RenderRegistry while it is enabled; disabling tolerates a missing
 * registry.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderRegistry.h"

namespace sr {

void MeshRenderer::on_enable() {
    RenderRegistry::of(world()).add(*this);
}

void MeshRenderer::on_disable() {
    if (auto* r = world().service<RenderRegistry>()) r->remove(*this);
}

}  // namespace sr
