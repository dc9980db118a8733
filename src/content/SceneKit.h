#pragma once
// Building blocks the scene builders lay out, the way an editor would: objects with a
// collider and a mesh, UI texts.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace sr {

class BoxCollider;
class Text;

GameObject& make_child(World& w, Transform& parent, const std::string& name, Vec3 local = {});

// A solid (or trigger) box with its look: collider and mesh share size and centre.
BoxCollider& add_box(GameObject& g, Vec3 size, Vec3 center = {}, bool trigger = false);
MeshRenderer& add_mesh(GameObject& g, MeshShape shape, Vec3 size, Color color, Vec3 offset = {});
// Both at once: a visible solid box.
GameObject& make_block(World& w, Transform& parent, const std::string& name, Vec3 local,
                       Vec3 size, Color color, Vec3 center = {});

// A text on a canvas, placed at an anchor of its parent.
Text& make_text(World& w, Transform& parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 size, int font_size);

}  // namespace sr
