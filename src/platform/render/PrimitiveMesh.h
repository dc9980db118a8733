#pragma once
// The primitive meshes every MeshRenderer draws from, built once on the CPU: unit size,
// centred on the origin (the wedge's slope rises towards +z, the plane faces +y). Normals
// face out and every triangle's corners turn the same way about its outward normal
// ((b - a) x (c - a) points out), so the renderer can cull the back faces of the closed
// shapes; the plane is open and drawn from both sides.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace sr::render {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

std::vector<MeshVertex> build_primitive(MeshShape shape);
// Whether the shape encloses a volume (its back faces are never seen from outside).
bool is_closed(MeshShape shape);

}  // namespace sr::render
