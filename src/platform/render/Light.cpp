/*
 * Enters an enabled light in the world's RenderRegistry and takes it out when disabled.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"

namespace sr {

void Light::on_enable() {
    RenderRegistry::of(world()).add(*this);
}

void Light::on_disable() {
    if (auto* r = world().service<RenderRegistry>()) r->remove(*this);
}

}  // namespace sr
