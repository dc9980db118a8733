#pragma once
// The primitive meshes every MeshRenderer draws from, built once on the CPU: unit size,
// centred on the origin (the wedge's slope rises towards +z, the plane faces +y). Normals
// face out and every triangle's corners turn the same way about its outward normal
// ((b - a) x (c - a) points out), so the renderer can cull the back faces of the closed
// shapes; the plane is open and drawn from both sides.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace sr::render {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// `coarse`: round shapes with half as many sides (the same box, wedge and plane).
std::vector<MeshVertex> build_primitive(MeshShape shape, bool coarse = false);
// Whether the shape encloses a volume (its back faces are never seen from outside).
bool is_closed(MeshShape shape);

// A triangle list with each distinct vertex stored once: the GPU shades a shared vertex
// once instead of once per triangle (a software rasteriser shades vertices on one thread).
struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // three per triangle, in the list's order
};
// Content fault when the list has more distinct vertices than 16-bit indices reach.
IndexedMesh index_vertices(const std::vector<MeshVertex>& triangles);

}  // namespace sr::render
