#include "content/SceneKit.h"

#include "platform/physics/BoxCollider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

GameObject& make_child(World& w, Transform& parent, const std::string& name, Vec3 local) {
    GameObject& g = w.create_object(name, &parent);
    g.transform().set_local_position(local);
    return g;
}

BoxCollider& add_box(GameObject& g, Vec3 size, Vec3 center, bool trigger) {
    auto& c = g.add_component<BoxCollider>();
    c.set_size(size);
    c.set_center(center);
    if (trigger) c.set_trigger(true);
    return c;
}

MeshRenderer& add_mesh(GameObject& g, MeshShape shape, Vec3 size, Color color, Vec3 offset) {
    auto& m = g.add_component<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.offset = offset;
    m.material.color = color;
    return m;
}

GameObject& make_block(World& w, Transform& parent, const std::string& name, Vec3 local,
                       Vec3 size, Color color, Vec3 center) {
    GameObject& g = make_child(w, parent, name, local);
    add_box(g, size, center);
    add_mesh(g, MeshShape::Box, size, color, center);
    return g;
}

Text& make_text(World& w, Transform& parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 size, int font_size) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().place(anchor, size);
    Text& t = g.add_component<Text>();
    t.set_text(text);
    t.set_font_size(font_size);
    return t;
}

}  // namespace sr
