#include "content/ItemTemplates.h"

#include "content/LevelData.h"
#include "content/SceneKit.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"

namespace sr {

namespace {

GameObject& root(World& w, Transform& holder, ItemKind kind) {
    return make_child(w, holder, std::string("Item ") + item_kind_name(kind));
}

GameObject& enemy(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Enemy);
    g.set_tag("Enemy");
    add_box(g, {2, 1.2f, 4.2f}, {0, 0.8f, 0});
    add_mesh(g, MeshShape::Box, {2, 1.2f, 4.2f}, Color::from_rgba8(120, 20, 20), {0, 0.8f, 0});
    GameObject& marker = make_child(w, g.transform(), "RadarMarker", {0, 20, 0});
    marker.set_layer(Layers::kRadar);
    add_mesh(marker, MeshShape::Sphere, {3, 3, 3}, Color::from_rgba8(255, 0, 0)).material.unlit =
        true;
    return g;
}

GameObject& pickup(World& w, Transform& holder, ItemKind kind, const char* tag, Color color) {
    GameObject& g = root(w, holder, kind);
    g.set_tag(tag);
    add_box(g, {3, 4, 3}, {0, 2, 0}, true);
    add_mesh(g, MeshShape::Box, {1, 1, 1}, color, {0, 1.2f, 0}).material.unlit = true;
    return g;
}

GameObject& explosive(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Explosive);
    g.set_tag("Explosive");
    add_box(g, {1.2f, 1.6f, 1.2f}, {0, 0.8f, 0});
    add_mesh(g, MeshShape::Cylinder, {1.2f, 1.6f, 1.2f}, Color::from_rgba8(200, 30, 30),
             {0, 0.8f, 0});
    return g;
}

GameObject& mover(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Mover);
    g.set_tag("Hardles");
    add_box(g, {1.5f, 1.5f, 1.5f}, {0, 0.75f, 0});
    add_mesh(g, MeshShape::Box, {1.5f, 1.5f, 1.5f}, Color::from_rgba8(250, 210, 0), {0, 0.75f, 0});
    g.add_component<Rigidbody>().set_kinematic(true);
    return g;
}

GameObject& gate(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Gate);
    for (float side : {-1.0f, 1.0f})
        make_block(w, g.transform(), side < 0 ? "PostL" : "PostR", {side * 6.5f, 0, 0},
                   {0.8f, 6, 0.8f}, Color::from_rgba8(90, 90, 100), {0, 3, 0});
    GameObject& sensor = make_child(w, g.transform(), "Sensor", {0, 0, -15});
    add_box(sensor, {14, 8, 20}, {0, 4, 0}, true);
    return g;
}

GameObject& trigger(World& w, Transform& holder, ItemKind kind) {
    GameObject& g = root(w, holder, kind);
    add_box(g, {14, 8, 2}, {0, 4, 0}, true);
    return g;
}

GameObject& rope(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::Rope);
    g.set_tag("Rope");
    for (float side : {-1.0f, 1.0f})
        make_block(w, g.transform(), side < 0 ? "AnchorL" : "AnchorR", {side * 7, 0, 0},
                   {0.5f, 7, 0.5f}, Color::from_rgba8(120, 80, 40), {0, 3.5f, 0});
    return g;
}

GameObject& vehicle_prop(World& w, Transform& holder, ItemKind kind, const char* tag, Vec3 size,
                         float height) {
    GameObject& g = root(w, holder, kind);
    g.set_tag(tag);
    GameObject& body = make_child(w, g.transform(), "Body", {kind == ItemKind::Plane ? 30.0f : 0,
                                                             height, 0});
    add_mesh(body, MeshShape::Box, size, Color::from_rgba8(180, 180, 190));
    return g;
}

GameObject& street_light(World& w, Transform& holder) {
    GameObject& g = root(w, holder, ItemKind::StreetLight);
    g.set_layer(Layers::kStreetLight);
    add_mesh(g, MeshShape::Cylinder, {0.3f, 8, 0.3f}, Color::from_rgba8(60, 60, 60), {0, 4, 0});
    GameObject& lamp = make_child(w, g.transform(), "Lamp", {0, 8, 0});
    lamp.set_layer(Layers::kStreetLight);
    auto& l = lamp.add_component<Light>();
    l.type = LightType::Point;
    l.range = 25;
    l.intensity = 1.5f;
    l.color = Color::from_rgba8(255, 220, 160);
    return g;
}

}  // namespace

std::vector<Ref<GameObject>> build_item_templates(World& w, Transform& holder) {
    std::vector<Ref<GameObject>> out(static_cast<std::size_t>(ItemKind::StreetLight) + 1);
    auto put = [&](ItemKind k, GameObject& g) { out[static_cast<std::size_t>(k)] = g; };
    put(ItemKind::Enemy, enemy(w, holder));
    put(ItemKind::Attacker, vehicle_prop(w, holder, ItemKind::Attacker, "Enemy", {3, 2, 6}, 0));
    put(ItemKind::Plane, vehicle_prop(w, holder, ItemKind::Plane, "Untagged", {16, 3, 14}, 40));
    put(ItemKind::Helicopter,
        vehicle_prop(w, holder, ItemKind::Helicopter, "helicopter", {3, 3, 9}, 25));
    put(ItemKind::Rope, rope(w, holder));
    put(ItemKind::Mover, mover(w, holder));
    put(ItemKind::Spawner, trigger(w, holder, ItemKind::Spawner));
    put(ItemKind::Explosive, explosive(w, holder));
    put(ItemKind::Health,
        pickup(w, holder, ItemKind::Health, "Health", Color::from_rgba8(240, 40, 60)));
    put(ItemKind::Gate, gate(w, holder));
    put(ItemKind::CameraTrigger, trigger(w, holder, ItemKind::CameraTrigger));
    put(ItemKind::ExtraTime,
        pickup(w, holder, ItemKind::ExtraTime, "Untagged", Color::from_rgba8(40, 200, 240)));
    put(ItemKind::StreetLight, street_light(w, holder));
    return out;
}

}  // namespace sr
