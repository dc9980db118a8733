#pragma once
// The primitive meshes every MeshRenderer draws from, built once on the CPU: unit size,
// centred on the origin (the wedge's slope rises towards +z, the plane faces +y). The
// renderer draws them without face culling, so winding does not matter; normals face out.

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

}  // namespace sr::render
