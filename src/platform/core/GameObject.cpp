/*
 * Changes an object's state while keeping the World's records in step. Names and tags leave and
 * rejoin its search index, and a changed active flag is handed to it to apply. New components go
 * through attach, which sets owner and type before the World indexes them, then wakes them if the
 * object is ready.
 */
#include "platform/core/GameObject.h"

#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sr {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
    if (name == name_) return;
    // Leaves the index while name_ still holds the old name, and rejoins under the new one. An
    // object not indexed just takes the name.
    if (indexed_) world_->unindex_name(*this);
    name_ = std::move(name);
    if (indexed_) world_->index_name(*this);
}

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    if (indexed_) world_->unindex_tag(*this);
    tag_ = std::move(tag);
    if (indexed_) world_->index_tag(*this);
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31)
        throw ContentFault("layer " + std::to_string(layer) + " is not 0 to 31");
    if (layer == layer_) return;
    layer_ = layer;
    // Not reached when the layer stays the same, so a repeated set does not make cached layers
    // stale.
    ++layer_changes_;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    world_->update_active_state(*this);
}

Scene* GameObject::scene() const {
    return world_->scene_by_id(scene_id_);
}

void GameObject::dont_destroy_on_load() {
    if (dying_) {
        log_warning("dont_destroy_on_load on ", name_, ", which is being destroyed: ignored");
        return;
    }
    if (transform_.parent()) transform_.set_parent(nullptr, true);
    world_->set_object_scene(*this, &world_->kept_scene());
}

bool GameObject::kept_across_loads() const {
    return scene_id_ == world_->kept_scene().id();
}

void GameObject::attach(std::unique_ptr<Component> c, const ComponentType& type) {
    c->life_->owner = this;
    c->life_->type = &type;
    hooks_ |= type.hooks;
    // Taken before the move below leaves c null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->index_component(ref);
    if (dying_) {
        // Kept inert (never woken, so no callbacks) and freed with the object.
        ref.life_->destroy_pending = true;
        log_warning("add_component<", type.name, "> on ", name_,
                    ", which is being destroyed: the component stays inert");
        return;
    }
    // On an inactive or dormant object the component is indexed but not woken here.
    if (active_in_hierarchy_ && !dormant_) world_->wake_component(ref);
}

}  // namespace sr
