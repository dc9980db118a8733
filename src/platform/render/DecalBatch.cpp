/*
 * Lists the batch with its world's RenderRegistry while enabled; disabling copes with a missing
 * registry.
 */
#include "platform/render/DecalBatch.h"

#include "platform/render/RenderRegistry.h"

namespace sr {

void DecalBatch::on_enable() {
    RenderRegistry::of(world()).add(*this);
}

void DecalBatch::on_disable() {
    if (auto* r = world().service<RenderRegistry>()) r->remove(*this);
}

}  // namespace sr
