/*
 * Computes the offset from total game time instead of adding to it each frame, so frame rate
 * causes no drift: offsetX 0.5 gives -2 after four seconds.
 */
#include "fx/OffsetTexture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

void OffsetTexture::update() {
    MeshRenderer* renderer = get_component<MeshRenderer>();
    if (!renderer) throw ContentFault(name() + " has no renderer");
    const float t = static_cast<float>(Time::time());
    renderer->material.texture_offset = {offsetX * -t, offsetY * -t};
}

}  // namespace sr
