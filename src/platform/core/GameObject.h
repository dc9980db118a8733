#pragma once
// A scene object: name, tag, layer, active flag, a transform and an ordered list of
// components. Created and destroyed through the World (create_object, instantiate, destroy).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeMatch.h"

namespace sr {

class Scene;
class World;

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // 0 to 31; anything else is a content fault.
    void set_layer(int layer);
    // Counts layer changes of every object, so that a cache of layers (the physics' rays
    // read one per candidate) knows when to look again.
    static std::uint64_t layer_changes() { return layer_changes_; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Null once the object's scene is gone (an object never outlives it in normal use).
    Scene* scene() const;
    World& world() const { return *world_; }
    // Moves the object (as a root) to the scene that survives scene loads.
    void dont_destroy_on_load();
    bool kept_across_loads() const;
    // Destroy requested (takes effect at the end of the frame).
    bool destroy_pending() const { return destroy_pending_; }
    // Teardown has begun: the object refuses new components (they stay inert) and new
    // children, and its components get no more callbacks once their on_destroy has run.
    bool dying() const { return dying_; }

    template <class T, class... A>
    T& add_component(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c), ComponentType::of<T>());
        return ref;
    }
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->life_->destroy_pending && detail::TypeMatch<T>::test(*c))
                return detail::TypeMatch<T>::cast(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->life_->destroy_pending && detail::TypeMatch<T>::test(*c))
                out.push_back(detail::TypeMatch<T>::cast(c.get()));
        return out;
    }
    // This object, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* p = get_component<T>()) return p;
        for (Transform* ch : transform_.children())
            if (T* p = ch->game_object().get_component_in_children<T>(include_inactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children(out, include_inactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* get_component_in_parent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* p = t->game_object().get_component<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The per-frame and stay hooks (ComponentType::hooks) any of its components' classes
    // override; at least those of the components it has.
    std::uint8_t component_hooks() const { return hooks_; }

  private:
    friend class World;
    friend class Component;
    friend class Transform;
    void attach(std::unique_ptr<Component> c, const ComponentType& type);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto& c : components_)
            if (!c->life_->destroy_pending && detail::TypeMatch<T>::test(*c))
                out.push_back(detail::TypeMatch<T>::cast(c.get()));
        for (Transform* ch : transform_.children())
            ch->game_object().collect_in_children(out, include_inactive);
    }

    World* world_;
    std::uint32_t scene_id_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint8_t hooks_ = 0;
    inline static std::uint64_t layer_changes_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool dormant_ = false;  // created in a build scope, not woken yet
    bool destroy_pending_ = false;
    bool dying_ = false;      // teardown begun
    bool torn_down_ = false;  // every component has had on_destroy
    bool erasing_ = false;    // being freed in the current erase batch
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t arena_index_ = 0;
    // The world's search index: places in the name and tag lists, and the place in scene
    // order as last numbered (see World::number_objects).
    std::uint32_t name_slot_ = 0;
    std::uint32_t tag_slot_ = 0;
    // The lists it is in (a map's nodes stay put, and a key once made stays until the world
    // is cleared), so leaving them costs no hashing.
    std::vector<GameObject*>* name_list_ = nullptr;
    std::vector<GameObject*>* tag_list_ = nullptr;
    std::uint32_t order_ = 0;
    bool indexed_ = false;
};

template <class T>
T* Component::get_component() const {
    return life_->owner->get_component<T>();
}

}  // namespace sr
